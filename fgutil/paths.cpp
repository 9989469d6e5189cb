// ISDIR, ISFILE and GETFILENAMEPOS: tests of paths on the machine's drives.
#include <cstring>

#include "fgutil/fgutil.h"
#include "platform/win16.h"

extern "C" int16_t ISDIR(const char* path) {
    if (!path) {
        return 0;
    }
    char szSaved[256];
    // Without a saved directory there would be no way back, so the answer is 0 before anything
    // changes.
    if (!dos_getcwd(szSaved, sizeof szSaved)) {
        return 0;
    }
    const BOOL bChanged = dos_chdir(path) == 0;
    // Runs after a failed change too, so the caller's relative paths keep their meaning.
    dos_chdir(szSaved);
    return bChanged ? 1 : 0;
}

extern "C" int16_t ISFILE(const char* path) {
    return (path && dos_access(path, 0) == 0) ? 1 : 0;
}

extern "C" uint32_t GETFILENAMEPOS(const char* path) {
    if (!path) {
        return 0;
    }
    const std::size_t length = std::strlen(path);
    const char* pszLast = std::strrchr(path, '\\');
    const WORD wLength = static_cast<WORD>(length > 0xFFFF ? 0xFFFF : length);
    const WORD wPos = pszLast ? static_cast<WORD>(pszLast - path) : 0xFFFF;
    // C:\WIN\A.EXE gives position 6 and length 12, so 0x000C0006.
    return MAKELONG(wPos, wLength);
}
