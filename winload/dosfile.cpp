// Reading a whole file through the platform's streams.
#include "winload/dosfile.h"

#include <cstdio>
#include <memory>

#include "platform/win16.h"

namespace kettrix::winload {

// Gathers the bytes of a file in blocks of 64 KB and hands them over only when the whole read
// succeeded. Callers must test text first, as a good result carries NotThere in its error field
// too.
DosFileText ReadDosFile(const std::string& dosPath) {
    struct StreamCloser {
        void operator()(std::FILE* pFile) const { std::fclose(pFile); }
    };
    const std::unique_ptr<std::FILE, StreamCloser> file(dos_fopen(dosPath.c_str(), "rb"));
    if (!file) {
        return {std::nullopt, dos_access(dosPath.c_str(), 0) == 0 ? DosFileError::Unreadable
                                                                  : DosFileError::NotThere};
    }
    std::string text;
    char block[65536];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
        text.append(block, n);
    }
    // fread gives 0 at the end and on a failure alike; only ferror tells a whole file from a
    // partial one.
    if (std::ferror(file.get())) {
        return {std::nullopt, DosFileError::Unreadable};
    }
    return {std::move(text), DosFileError::NotThere};
}

} // namespace kettrix::winload
