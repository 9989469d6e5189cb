// FILE arguments: DOS paths as given, host files mapped onto the machine.
#include "tools/kettrix/file_arg.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/machine/machine.h"

namespace kettrix::tool {
namespace {

// X:\... and X:... name a file on the emulated machine; anything else is a host path.
bool IsDosPath(const std::string& arg) {
    return arg.size() >= 2 && std::isalpha(static_cast<unsigned char>(arg[0])) && arg[1] == ':';
}

} // namespace

std::optional<std::string> DosPathOf(const char* command, const std::string& arg, FileUse use) {
    if (IsDosPath(arg)) {
        return arg;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(arg, ec);
    if (!std::filesystem::is_regular_file(status)) {
        std::fprintf(stderr, "kettrix %s: %s: %s\n", command, arg.c_str(),
                     std::filesystem::exists(status) ? "not a file" : "no such file");
        return std::nullopt;
    }
    auto dosPath = machine::DosPathOfHostFile(arg, use == FileUse::Read);
    if (!dosPath) {
        std::fprintf(stderr, "kettrix %s: %s: %s\n", command, arg.c_str(),
                     use == FileUse::Read ? "cannot be reached from the emulated machine"
                                          : "is on none of the machine's drives");
    }
    return dosPath;
}

} // namespace kettrix::tool
