// The DOS environment of the machine and the search of a file name along a path variable.
#include <cstring>
#include <string>
#include <strings.h>

#include "platform/crt/crt.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

namespace {

// Answers environment lookups from the machine's configuration and searches files along a
// variable's directories. Both searches clear the result first, take the first regular file that
// Locate finds, and leave an empty string when there is none.
bool IsRegularFile(const std::string& path) {
    const auto location = machine::Current().Locate(path);
    return location.error == machine::kNoError && location.exists && !location.isDirectory;
}

void CopyOut(const std::string& text, char* out) {
    // At most 259 characters and the terminator are written, so the caller's buffer must hold
    // MAX_DOS_PATH bytes; a longer path is cut.
    const std::size_t length = std::min(text.size(), MAX_DOS_PATH - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace

const char* dos_getenv(LPCSTR name) {
    if (name && strcasecmp(name, "PATH") == 0) {
        return machine::Current().config().path.c_str();
    }
    return nullptr;
}

void dos_searchenv(LPCSTR name, LPCSTR envVar, char* pathname) {
    pathname[0] = '\0';
    if (!name || !*name) {
        return;
    }
    if (IsRegularFile(name)) {
        char cwd[MAX_DOS_PATH];
        if (dos_getcwd(cwd, sizeof cwd)) {
            std::string found = cwd;
            // A root such as "C:\" already ends in a backslash, other directories do not.
            if (found.back() != '\\') {
                found += '\\';
            }
            CopyOut(found + name, pathname);
            return;
        }
    }
    dos_searchenvdirs(name, envVar, pathname);
}

void dos_searchenvdirs(LPCSTR name, LPCSTR envVar, char* pathname) {
    pathname[0] = '\0';
    if (!name || !*name) {
        return;
    }
    const char* value = dos_getenv(envVar);
    if (!value) {
        return;
    }
    const std::string list = value;
    std::size_t start = 0;
    // For "C:\DOS;;D:" the pieces end at 6, 7 and 10. The empty one is skipped, and the last sets
    // start to 11, past the length of 10, which ends the loop.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        std::string dir = list.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) {
            continue;
        }
        const char last = dir.back();
        // After a colon no backslash is added: "D:" plus the name means that drive's current
        // directory, not its root.
        if (last != '\\' && last != '/' && last != ':') {
            dir += '\\';
        }
        if (IsRegularFile(dir + name)) {
            CopyOut(dir + name, pathname);
            return;
        }
    }
}
