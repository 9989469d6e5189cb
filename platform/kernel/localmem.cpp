// Local memory blocks over the C heap, with a registry that catches bad handles and counts leaks.
#include "platform/kernel/localmem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/kernel/localmem_control.h"

namespace {

struct BlockInfo {
    UINT size;
    int locks;
};

std::unordered_map<void*, BlockInfo>& Blocks() {
    static std::unordered_map<void*, BlockInfo> blocks;
    return blocks;
}

std::size_t g_allocationsLeft = std::numeric_limits<std::size_t>::max();
std::size_t g_largestBlock = LOCAL_BLOCK_LIMIT;

bool MayAllocate(UINT bytes) {
    if (bytes > g_largestBlock || g_allocationsLeft == 0) {
        return false;
    }
    if (g_allocationsLeft != std::numeric_limits<std::size_t>::max()) {
        --g_allocationsLeft;
    }
    return true;
}

BlockInfo* Find(HLOCAL hMem) {
    const auto it = Blocks().find(hMem);
    return it == Blocks().end() ? nullptr : &it->second;
}

} // namespace

namespace kettrix::localmem {

std::size_t LiveBlocks() {
    return Blocks().size();
}
void FailAfter(std::size_t successes) {
    g_allocationsLeft = successes;
}
void LimitBlockSize(std::size_t largest) {
    g_largestBlock = std::min(largest, LOCAL_BLOCK_LIMIT);
}
void ResetFailures() {
    g_allocationsLeft = std::numeric_limits<std::size_t>::max();
    g_largestBlock = LOCAL_BLOCK_LIMIT;
}

} // namespace kettrix::localmem

HLOCAL LocalAlloc(UINT fuFlags, UINT fuBytes) {
    if (!MayAllocate(fuBytes)) {
        return nullptr;
    }
    // Every block is zero-filled: what LMEM_ZEROINIT promises, and no stale bytes otherwise.
    (void)fuFlags;
    void* data = std::calloc(fuBytes == 0 ? 1 : fuBytes, 1);
    if (!data) {
        return nullptr;
    }
    Blocks().emplace(data, BlockInfo{fuBytes, 0});
    return data;
}

HLOCAL LocalReAlloc(HLOCAL hMem, UINT fuBytes, UINT fuFlags) {
    BlockInfo* info = Find(hMem);
    if (!info || (info->locks > 0 && fuBytes > info->size && !(fuFlags & LMEM_MOVEABLE))) {
        return nullptr;
    }
    const UINT oldSize = info->size;
    HLOCAL moved = LocalAlloc(fuFlags, fuBytes);
    if (!moved) {
        return nullptr;
    }
    std::memcpy(moved, hMem, oldSize < fuBytes ? oldSize : fuBytes);
    Blocks()[moved].locks = info->locks;
    LocalFree(hMem);
    return moved;
}

void* LocalLock(HLOCAL hMem) {
    BlockInfo* info = Find(hMem);
    if (!info) {
        return nullptr;
    }
    ++info->locks;
    return hMem;
}

BOOL LocalUnlock(HLOCAL hMem) {
    BlockInfo* info = Find(hMem);
    if (!info || info->locks == 0) {
        return FALSE;
    }
    return --info->locks > 0 ? TRUE : FALSE;
}

UINT LocalSize(HLOCAL hMem) {
    const BlockInfo* info = Find(hMem);
    return info ? info->size : 0;
}

HLOCAL LocalFree(HLOCAL hMem) {
    if (Blocks().erase(hMem) == 0) {
        return hMem;
    }
    std::free(hMem);
    return nullptr;
}
