// Local memory blocks over the C heap, with a registry that catches bad handles and counts leaks.
// The registry serves every thread: the analysis reads modules on worker threads.
#include "platform/kernel/localmem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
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

std::mutex g_mutex; // guards the registry and the failure settings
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

// The heap itself is asked outside the lock; only the registry's steps hold it.
HLOCAL Allocate(UINT fuBytes) {
    {
        std::lock_guard lock(g_mutex);
        if (!MayAllocate(fuBytes)) {
            return nullptr;
        }
    }
    // Every block is zero-filled: what LMEM_ZEROINIT promises, and no stale bytes otherwise.
    void* data = std::calloc(fuBytes == 0 ? 1 : fuBytes, 1);
    if (!data) {
        return nullptr;
    }
    std::lock_guard lock(g_mutex);
    Blocks().emplace(data, BlockInfo{fuBytes, 0});
    return data;
}

HLOCAL Free(HLOCAL hMem) {
    {
        std::lock_guard lock(g_mutex);
        if (Blocks().erase(hMem) == 0) {
            return hMem;
        }
    }
    std::free(hMem);
    return nullptr;
}

} // namespace

namespace kettrix::localmem {

std::size_t LiveBlocks() {
    std::lock_guard lock(g_mutex);
    return Blocks().size();
}
void FailAfter(std::size_t successes) {
    std::lock_guard lock(g_mutex);
    g_allocationsLeft = successes;
}
void LimitBlockSize(std::size_t largest) {
    std::lock_guard lock(g_mutex);
    g_largestBlock = std::min(largest, LOCAL_BLOCK_LIMIT);
}
void ResetFailures() {
    std::lock_guard lock(g_mutex);
    g_allocationsLeft = std::numeric_limits<std::size_t>::max();
    g_largestBlock = LOCAL_BLOCK_LIMIT;
}

} // namespace kettrix::localmem

HLOCAL LocalAlloc(UINT fuFlags, UINT fuBytes) {
    (void)fuFlags;
    return Allocate(fuBytes);
}

HLOCAL LocalReAlloc(HLOCAL hMem, UINT fuBytes, UINT fuFlags) {
    UINT oldSize = 0;
    int locks = 0;
    {
        std::lock_guard lock(g_mutex);
        const BlockInfo* info = Find(hMem);
        if (!info || (info->locks > 0 && fuBytes > info->size && !(fuFlags & LMEM_MOVEABLE))) {
            return nullptr;
        }
        oldSize = info->size;
        locks = info->locks;
    }
    HLOCAL moved = Allocate(fuBytes);
    if (!moved) {
        return nullptr;
    }
    std::memcpy(moved, hMem, oldSize < fuBytes ? oldSize : fuBytes);
    {
        std::lock_guard lock(g_mutex);
        Blocks()[moved].locks = locks;
    }
    Free(hMem);
    return moved;
}

void* LocalLock(HLOCAL hMem) {
    std::lock_guard lock(g_mutex);
    BlockInfo* info = Find(hMem);
    if (!info) {
        return nullptr;
    }
    ++info->locks;
    return hMem;
}

BOOL LocalUnlock(HLOCAL hMem) {
    std::lock_guard lock(g_mutex);
    BlockInfo* info = Find(hMem);
    if (!info || info->locks == 0) {
        return FALSE;
    }
    return --info->locks > 0 ? TRUE : FALSE;
}

UINT LocalSize(HLOCAL hMem) {
    std::lock_guard lock(g_mutex);
    const BlockInfo* info = Find(hMem);
    return info ? info->size : 0;
}

HLOCAL LocalFree(HLOCAL hMem) {
    return Free(hMem);
}
