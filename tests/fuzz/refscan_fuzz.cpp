// Fuzz target: the fast byte scan collects exactly what the per-byte window collects, on a
// chunking taken from the input itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "module/refscan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first two bytes choose the chunk size, as the work buffer's size varies with memory.
    const std::size_t nChunk = 1 + ((data[0] | (data[1] << 8)) % 0x6000);
    data += 2;
    size -= 2;
    std::vector<std::string> fast;
    std::vector<std::string> plain;
    CReferenceScanner scanner;
    CReferenceWindow window;
    for (std::size_t at = 0; at < size; at += nChunk) {
        const std::size_t n = std::min(nChunk, size - at);
        scanner.Scan(data + at, n, [&](std::string_view name) { fast.emplace_back(name); });
    }
    window.Scan(data, size, [&](std::string_view name) { plain.emplace_back(name); });
    if (fast != plain) {
        std::abort();
    }
    return 0;
}
