// Fuzz target: CHECKDLL and GETDLLS over arbitrary file contents on a temporary machine.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fgutil/fgutil.h"
#include "tests/fuzz/scratch_machine.h"

// Writes each input to FUZZ.DLL on a machine booted once per process, runs CHECKDLL and empties
// its table through GETDLLS. It aborts if the slot count leaves 0 to 99, a length is wrong or
// above 14, or more names than slots come out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path host = kettrix::fuzz::BootScratchMachine();
    kettrix::fuzz::WriteInput(host, data, size);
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
