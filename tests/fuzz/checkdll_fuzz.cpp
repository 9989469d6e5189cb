// Fuzz target: CHECKDLL and GETDLLS over arbitrary file contents on a temporary machine.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fgutil/fgutil.h"
#include "platform/machine/machine.h"

namespace {

std::filesystem::path BootScratchMachine() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kettrix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    const std::filesystem::path prefix = std::filesystem::path(pattern) / "machine";
    kettrix::machine::Boot(prefix);
    return prefix / "drive_c" / "KETTRIX" / "FUZZ.DLL";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path host = BootScratchMachine();
    std::FILE* out = std::fopen(host.c_str(), "wb");
    if (!out) {
        std::abort();
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    const int16_t slots = CHECKDLL("C:\\KETTRIX\\FUZZ.DLL");
    if (slots < 0 || slots > 99) {
        std::abort();
    }
    char buffer[15];
    int handedOut = 0;
    while (const int16_t length = GETDLLS(buffer)) {
        if (length > 14 || std::strlen(buffer) != static_cast<size_t>(length) ||
            ++handedOut > slots) {
            std::abort();
        }
    }
    return 0;
}
