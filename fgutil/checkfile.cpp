// CHECKFILE and ISWINDOWSFILE: the CRC-32 of a file, and the quick test for an NE header.
#include <cstdio>
#include <zlib.h>

#include "fgutil/fgutil.h"
#include "module/ne_format.h"
#include "platform/win16.h"

namespace {

constexpr std::size_t kStreamBufferSize = 32767;
constexpr std::size_t kProbeSize = 512;

} // namespace

// zlib's crc32 is the same CRC-32 (reflected polynomial 0xEDB88320, initial and final
// complement) that a byte-wise table loop computes, only faster.
extern "C" uint32_t CHECKFILE(const char* path) {
    std::FILE* fp = path ? dos_fopen(path, "rb") : nullptr;
    if (!fp) {
        return 0;
    }
    if (std::setvbuf(fp, nullptr, _IOFBF, kStreamBufferSize) != 0) {
        std::fclose(fp);
        return 0;
    }
    // A whole number of stream buffers per read lets the stream hand them over without copying.
    static thread_local unsigned char buffer[2 * kStreamBufferSize];
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, fp)) > 0) {
        crc = crc32(crc, buffer, static_cast<uInt>(got));
    }
    const BOOL bError = std::ferror(fp) != 0;
    std::fclose(fp);
    return bError ? 0 : static_cast<uint32_t>(crc);
}

extern "C" int16_t ISWINDOWSFILE(const char* path) {
    std::FILE* fp = path ? dos_fopen(path, "rb") : nullptr;
    if (!fp) {
        return 0;
    }
    BYTE block[kProbeSize];
    const std::size_t got = std::fread(block, 1, sizeof block, fp);
    const BOOL bError = std::ferror(fp) != 0;
    std::fclose(fp);
    if (bError || got < NE_DOS_OFS_NE_HEADER + sizeof(WORD)) {
        return 0;
    }
    const WORD w = NeWordAt<NE_DOS_OFS_NE_HEADER>(block);
    if (w == 0 || std::size_t{w} + 1 >= got) {
        return 0;
    }
    return static_cast<WORD>(block[w] | (block[w + 1] << 8)) == NE_SIGNATURE ? 1 : 0;
}
