// CHECKDLL and GETDLLS: the library names a module refers to, collected into the library's
// name table and handed out one at a time.
#include <cstdio>
#include <cstring>

#include "fgutil/fgutil.h"
#include "module/libname.h"
#include "module/ne_format.h"
#include "platform/win16.h"

namespace {

constexpr std::size_t kFileBufferSize = 32768;
constexpr WORD kSlots = 100; // slot 0 is never used
constexpr std::size_t kSlotSize = 15;
constexpr std::size_t kMaxNameLength = kSlotSize - 1;
constexpr std::size_t kSuffixLength = 4;
constexpr std::size_t kMaxNameChars = 8;

BYTE g_lpFileBuffer[kFileBufferSize];
char g_aszDllNames[kSlots][kSlotSize];
WORD g_nDllNames;
WORD g_nDllNamePos;

char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

BOOL IsNameChar(BYTE b) {
    const char c = ToUpper(static_cast<char>(b));
    return c != '\0' && std::strchr(kLibraryNameCharacters, c) != nullptr;
}

BOOL SameName(const char* a, const char* b) {
    for (; *a && ToUpper(*a) == ToUpper(*b); ++a, ++b) {
    }
    return ToUpper(*a) == ToUpper(*b);
}

void RemoveDoubles() {
    for (WORD s = 1; s <= g_nDllNames; ++s) {
        if (g_aszDllNames[s][0] == '.') {
            g_aszDllNames[s][0] = '\0';
            continue;
        }
        for (WORD t = 1; t <= g_nDllNames; ++t) {
            if (t != s && SameName(g_aszDllNames[t], g_aszDllNames[s])) {
                g_aszDllNames[t][0] = '\0';
            }
        }
    }
}

// A full table gives up its doubles and empty slots before a name is turned away, so that it
// holds up to 99 different names whatever a file repeats.
BOOL MakeRoom() {
    RemoveDoubles();
    WORD used = 0;
    for (WORD s = 1; s <= g_nDllNames; ++s) {
        if (g_aszDllNames[s][0] != '\0') {
            ++used;
            std::memmove(g_aszDllNames[used], g_aszDllNames[s], kSlotSize);
        }
    }
    g_nDllNames = used;
    return g_nDllNames + 1 < kSlots;
}

void AddName(const BYTE* text, std::size_t length, const char* suffix, BOOL bUpper) {
    if (length + std::strlen(suffix) > kMaxNameLength) {
        return; // no slot could hold it, and no DOS file has such a name
    }
    if (g_nDllNames + 1 >= kSlots && !MakeRoom()) {
        return;
    }
    char* slot = g_aszDllNames[++g_nDllNames];
    std::memcpy(slot, text, length);
    slot[length] = '\0';
    std::strcat(slot, suffix);
    if (bUpper) {
        for (char* c = slot; *c; ++c) {
            *c = ToUpper(*c);
        }
    }
}

BOOL ReadWord(std::size_t offset, std::size_t n, std::size_t* value) {
    if (offset + 2 > n) {
        return FALSE;
    }
    *value = g_lpFileBuffer[offset] | (std::size_t{g_lpFileBuffer[offset + 1]} << 8);
    return TRUE;
}

// Phase 1: the imported module names, from the header in the first block. Returns where the
// scan of that block begins: after the text of the last name taken, else at its start.
std::size_t CollectImportedNames(std::size_t n) {
    std::size_t ne, refTable, names, count;
    if (!ReadWord(NE_DOS_OFS_NE_HEADER, n, &ne) ||
        !ReadWord(ne + NE_OFS_MODULE_REFS, n, &refTable) ||
        !ReadWord(ne + NE_OFS_IMPORTED_NAMES, n, &names) ||
        !ReadWord(ne + NE_OFS_MODULE_REF_COUNT, n, &count)) {
        return 0;
    }
    std::size_t scanStart = 0;
    for (std::size_t k = 1; k <= count; ++k) {
        std::size_t offset;
        if (!ReadWord(ne + refTable + NE_MODULE_REF_SIZE * (k - 1), n, &offset)) {
            break;
        }
        const std::size_t pos = ne + names + offset;
        if (pos >= n || pos + 1 + g_lpFileBuffer[pos] > n) {
            break;
        }
        const BYTE* text = g_lpFileBuffer + pos + 1;
        const std::size_t length =
            strnlen(reinterpret_cast<const char*>(text), g_lpFileBuffer[pos]);
        const BOOL bHasDot = std::memchr(text, '.', length) != nullptr;
        AddName(text, length, bHasDot ? "" : ".DLL", FALSE);
        scanStart = pos + 1 + g_lpFileBuffer[pos];
    }
    return scanStart;
}

// Phase 2 for one block: every ".DLL" or ".VBX" in upper case with up to 8 name characters
// before it. Nothing carries over between blocks.
void ScanBlock(std::size_t start, std::size_t n) {
    for (std::size_t p = start; p + kSuffixLength <= n; ++p) {
        const BYTE* at = g_lpFileBuffer + p;
        if (std::memcmp(at, ".DLL", kSuffixLength) != 0 &&
            std::memcmp(at, ".VBX", kSuffixLength) != 0) {
            continue;
        }
        std::size_t first = p;
        while (p - first < kMaxNameChars && first > 0 && IsNameChar(g_lpFileBuffer[first - 1])) {
            --first;
        }
        AddName(g_lpFileBuffer + first, p + kSuffixLength - first, "", TRUE);
    }
}

} // namespace

extern "C" int16_t CHECKDLL(const char* path) {
    g_nDllNames = 0;
    std::FILE* fp = path ? dos_fopen(path, "rb") : nullptr;
    if (!fp) {
        g_nDllNamePos = 0;
        return 0;
    }
    std::size_t n = std::fread(g_lpFileBuffer, 1, kFileBufferSize, fp);
    std::size_t start = std::ferror(fp) ? 0 : CollectImportedNames(n);
    while (n > 0) {
        ScanBlock(start, n);
        start = 0;
        n = std::fread(g_lpFileBuffer, 1, kFileBufferSize, fp);
    }
    std::fclose(fp);
    RemoveDoubles();
    g_nDllNamePos = 0;
    return static_cast<int16_t>(g_nDllNames);
}

extern "C" int16_t GETDLLS(char* buffer) {
    if (g_nDllNamePos == g_nDllNames) {
        return 0;
    }
    ++g_nDllNamePos;
    while (g_nDllNamePos <= g_nDllNames && g_aszDllNames[g_nDllNamePos][0] == '\0') {
        ++g_nDllNamePos;
    }
    if (g_nDllNamePos > g_nDllNames) {
        g_nDllNamePos = g_nDllNames;
        return 0;
    }
    std::strcpy(buffer, g_aszDllNames[g_nDllNamePos]);
    return static_cast<int16_t>(std::strlen(buffer));
}
