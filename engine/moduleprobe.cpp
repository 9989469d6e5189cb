// The discovery scan's module test.
#include "engine/moduleprobe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/win16.h"

namespace {

const char* const kModuleExtensions[] = {"EXE", "DLL", "VBX", "OCX"};

struct StreamCloser {
    // The unique_ptr calls this only for a non-null stream, so a failed open never reaches fclose.
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

} // namespace

BOOL HasModuleExtension(LPCSTR pszPath) {
    const char* pszDot = std::strrchr(pszPath, '.');
    // Without a dot the whole path is compared, so a bare "EXE" passes; a dot only in a directory,
    // as in "A.B\FILE", leaves "B\FILE", which matches nothing.
    const char* pszExtension = pszDot ? pszDot + 1 : pszPath;
    for (const char* pszModule : kModuleExtensions) {
        if (std::strcmp(pszExtension, pszModule) == 0) {
            return TRUE;
        }
    }
    return FALSE;
}

std::size_t CopyBytesAt(std::span<const BYTE> bytes, long lOffset, BYTE* pBuffer,
                        std::size_t nSize) {
    const auto nAt = static_cast<std::size_t>(lOffset);
    // Ruling out offsets at or past the end also keeps the subtraction below from wrapping: of 100
    // bytes, 5 asked for at 98 give 2.
    if (lOffset < 0 || nAt >= bytes.size()) {
        return 0;
    }
    const std::size_t nGot = std::min(nSize, bytes.size() - nAt);
    std::memcpy(pBuffer, bytes.data() + nAt, nGot);
    return nGot;
}

BOOL ProbeNeSignature(LPCSTR pszPath) {
    const Stream file(dos_fopen(pszPath, "rb"));
    if (!file) {
        return FALSE;
    }
    return ProbeNeSignatureWith([&](long lOffset, BYTE* pBuffer, std::size_t nSize) {
        std::fseek(file.get(), lOffset, SEEK_SET);
        const std::size_t nRead = std::fread(pBuffer, 1, nSize, file.get());
        // A read error counts as no bytes, even after a partial read, so the probe's size
        // comparison fails.
        return std::ferror(file.get()) ? 0 : nRead;
    });
}
