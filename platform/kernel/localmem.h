// Local memory blocks: moveable, optionally zero-filled, with a lock count.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

// A block's handle is its address, so that fixed blocks can be used through the handle as on
// the original; moveable blocks never actually move here.
using HLOCAL = void*;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// The local heap of a Win16 program is one 64 KB segment: no block can be larger.
constexpr std::size_t LOCAL_BLOCK_LIMIT = 0xFFF0;

HLOCAL LocalAlloc(UINT fuFlags, UINT fuBytes);
HLOCAL LocalReAlloc(HLOCAL hMem, UINT fuBytes, UINT fuFlags);
void* LocalLock(HLOCAL hMem);
BOOL LocalUnlock(HLOCAL hMem);
UINT LocalSize(HLOCAL hMem);
HLOCAL LocalFree(HLOCAL hMem); // null on success
