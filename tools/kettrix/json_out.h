// JSON on standard output, as every command with --json prints it.
#pragma once

#include <nlohmann/json.hpp>

namespace kettrix::tool {

enum class JsonLayout { Indented, OneLine };

// The value and a newline; texts that are no UTF-8 (host paths are bytes) are printed with
// replacement characters.
void PrintJson(const nlohmann::ordered_json& value, JsonLayout layout = JsonLayout::Indented);

} // namespace kettrix::tool
