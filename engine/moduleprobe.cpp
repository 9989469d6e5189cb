// The discovery scan's module test.
#include "engine/moduleprobe.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "module/ne_format.h"
#include "platform/win16.h"

namespace {

// The probe reads five bytes at the NE header, of which the signature word decides.
constexpr std::size_t kSignatureReadSize = 5;
const char* const kModuleExtensions[] = {"EXE", "DLL", "VBX", "OCX"};

struct StreamCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

} // namespace

BOOL HasModuleExtension(LPCSTR pszPath) {
    const char* pszDot = std::strrchr(pszPath, '.');
    const char* pszExtension = pszDot ? pszDot + 1 : pszPath;
    for (const char* pszModule : kModuleExtensions) {
        if (std::strcmp(pszExtension, pszModule) == 0) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL ProbeNeSignature(LPCSTR pszPath) {
    const Stream file(dos_fopen(pszPath, "rb"));
    if (!file) {
        return FALSE;
    }
    BYTE abHeader[NE_DOS_HEADER_SIZE];
    if (std::fread(abHeader, 1, NE_DOS_HEADER_SIZE, file.get()) != NE_DOS_HEADER_SIZE ||
        std::ferror(file.get())) {
        return FALSE;
    }
    // Only the low word: the high word of the offset never takes part.
    const long lNewHeader = NeWordAt<NE_DOS_OFS_NE_HEADER>(abHeader);
    std::fseek(file.get(), lNewHeader, SEEK_SET);
    if (std::fread(abHeader, 1, kSignatureReadSize, file.get()) != kSignatureReadSize ||
        std::ferror(file.get())) {
        return FALSE;
    }
    return NeWordAt<NE_OFS_SIGNATURE>(abHeader) == NE_SIGNATURE;
}
