// FILE arguments: DOS paths as given, host files mapped onto the machine.
#include "tools/kettrix/file_arg.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/machine/machine.h"

namespace kettrix::tool {
namespace {

namespace fs = std::filesystem;

// X:\... and X:... name a file on the emulated machine; anything else is a host path.
bool IsDosPath(const std::string& arg) {
    return arg.size() >= 2 && std::isalpha(static_cast<unsigned char>(arg[0])) && arg[1] == ':';
}

// A name cut as DOS cuts a typed long name: eight characters, a dot, three.
std::string CutTo83(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return name.substr(0, 8);
    }
    return name.substr(0, std::min<std::size_t>(dot, 8)) + "." + name.substr(dot + 1, 3);
}

// The host path as typed, else with each name that does not exist cut to 8.3, as the drive's
// files carry only short names (HYPERLINK.HYP is HYPERLIN.HYP on the host).
fs::path ExistingHostPath(const fs::path& typed) {
    std::error_code ec;
    if (fs::exists(typed, ec)) {
        return typed;
    }
    fs::path found;
    for (const fs::path& part : typed) {
        fs::path next = found / part;
        if (!fs::exists(next, ec)) {
            const fs::path cut = found / CutTo83(part.string());
            if (fs::exists(cut, ec)) {
                next = cut;
            }
        }
        found = std::move(next);
    }
    return found;
}

// A DOS path whose drive is configured and that names no directory; else the reason.
std::optional<std::string> CheckedDosPath(const char* command, const std::string& arg) {
    const int drive = std::toupper(static_cast<unsigned char>(arg[0])) - 'A';
    if (!machine::Current().drive(drive)) {
        std::fprintf(stderr, "kettrix %s: %s: drive %c: is not configured in machine.ini\n",
                     command, arg.c_str(), 'A' + drive);
        return std::nullopt;
    }
    const machine::Location at = machine::Current().Locate(arg, true);
    if (at.exists && at.isDirectory) {
        std::fprintf(stderr, "kettrix %s: %s: is a directory, not a file\n", command, arg.c_str());
        return std::nullopt;
    }
    return arg;
}

} // namespace

std::optional<std::string> DosPathOf(const char* command, const std::string& arg, FileUse use) {
    if (IsDosPath(arg)) {
        return CheckedDosPath(command, arg);
    }
    const fs::path host = ExistingHostPath(arg);
    std::error_code ec;
    const auto status = fs::status(host, ec);
    if (!fs::is_regular_file(status)) {
        std::fprintf(stderr, "kettrix %s: %s: %s\n", command, arg.c_str(),
                     fs::is_directory(status) ? "is a directory, not a file"
                     : fs::exists(status)     ? "not a file"
                                              : "no such file");
        return std::nullopt;
    }
    auto dosPath = machine::DosPathOfHostFile(host, use == FileUse::Read);
    if (!dosPath) {
        std::fprintf(stderr, "kettrix %s: %s: %s\n", command, arg.c_str(),
                     use == FileUse::Read ? "cannot be reached from the emulated machine"
                                          : "is on none of the machine's drives");
    }
    return dosPath;
}

} // namespace kettrix::tool
