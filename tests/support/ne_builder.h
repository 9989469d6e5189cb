// The NE builder lives with the tools, which build the sample tree with it; tests keep this name.
#pragma once

#include <initializer_list>
#include <string>

#include "tools/nebuilder/ne_builder.h"

namespace kettrix::testing {

// The bytes of a module of that name importing those modules, and nothing more.
inline std::string NeModule(const std::string& name, std::initializer_list<const char*> imports) {
    NeBuilder builder;
    builder.Module(name);
    for (const char* import : imports) {
        builder.Import(import);
    }
    return builder.Build();
}

} // namespace kettrix::testing
