// The blocks of a NeModuleInfo: zero-filled local memory, and the name texts read into them.
#pragma once

#include <cstddef>
#include <functional>

#include "module/ne_source.h"
#include "module/nemodule.h"
#include "platform/win16.h"

// A zero-filled block for cbBytes bytes; null when the local heap cannot give it.
template <class T> T* NeAlloc(std::size_t cbBytes) {
    if (cbBytes > LOCAL_BLOCK_LIMIT) {
        return nullptr;
    }
    return static_cast<T*>(LocalAlloc(LMEM_ZEROINIT, static_cast<UINT>(cbBytes)));
}

// A list entry with room for cbText bytes of text and the terminator.
NeNameEntry* NewNeNameEntry(BYTE cbText);

// Reads cbText bytes of text into pszText, which has room for them and the terminator.
int ReadNeText(NeByteSource& file, LPSTR pszText, BYTE cbText);

// Reads a length byte and that many bytes of text into a new block stored in *ppszText at once,
// so that the record owns it even when the text is cut off.
int ReadNeCountedText(NeByteSource& file, LPSTR* ppszText);

// A resident or non-resident name table from the current position up to its zero length byte.
int ReadNeNameList(NeByteSource& file, NeNameEntry** ppFirst);

// The module references in order: each name's length byte read, the source stands at its text
// for readText to take. The first status that is not NE_STEP_DONE ends it.
int ReadNeModuleReferenceTexts(NeByteSource& file, const NeModuleInfo* pInfo,
                               const std::function<int(BYTE cbText)>& readText);

// The file position of the NE header, to which the header's table offsets are added.
inline DWORD NeHeaderPosition(const NeModuleInfo* pInfo) {
    return NeDwordAt<NE_DOS_OFS_NE_HEADER>(pInfo->abDosHeader);
}
