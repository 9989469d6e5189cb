// The one JSON printer of the tool.
#include "tools/kettrix/json_out.h"

#include <cstdio>

namespace kettrix::tool {

void PrintJson(const nlohmann::ordered_json& value, JsonLayout layout) {
    const int indent = layout == JsonLayout::Indented ? 2 : -1;
    std::printf(
        "%s\n",
        value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
}

} // namespace kettrix::tool
