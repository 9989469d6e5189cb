// Local memory blocks over the C heap, with a registry that catches bad handles and counts leaks.
// The registry serves every thread: the analysis reads modules on worker threads.
#include "platform/kernel/localmem.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "platform/base/sharded.h"
#include "platform/kernel/localmem_control.h"

namespace {

struct BlockInfo {
    UINT size;
    int locks;
};

// The registry in shards by block address: the module readers of several threads allocate
// and free blocks all the time.
using Registry = kettrix::base::Sharded<std::unordered_map<void*, BlockInfo>, 32>;

Registry& Blocks() {
    static Registry registry;
    return registry;
}

Registry::Shard& ShardOf(const void* block) {
    // Heap blocks lie at multiples of 16.
    return Blocks().For(reinterpret_cast<std::uintptr_t>(block) >> 4);
}

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> g_allocationsLeft = kUnlimited;
std::atomic<std::size_t> g_largestBlock = LOCAL_BLOCK_LIMIT;

bool MayAllocate(UINT bytes) {
    if (bytes > g_largestBlock.load(std::memory_order_relaxed)) {
        return false;
    }
    std::size_t left = g_allocationsLeft.load(std::memory_order_relaxed);
    while (left != kUnlimited) {
        if (left == 0) {
            return false;
        }
        if (g_allocationsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            break;
        }
    }
    return true;
}

// The heap itself is asked outside the lock; only the registry's steps hold it.
HLOCAL Allocate(UINT fuBytes, int locks = 0) {
    if (!MayAllocate(fuBytes)) {
        return nullptr;
    }
    // Every block is zero-filled: what LMEM_ZEROINIT promises, and no stale bytes otherwise.
    void* data = std::calloc(fuBytes == 0 ? 1 : fuBytes, 1);
    if (!data) {
        return nullptr;
    }
    auto& shard = ShardOf(data);
    std::lock_guard lock(shard.mutex);
    shard.value.emplace(data, BlockInfo{fuBytes, locks});
    return data;
}

HLOCAL Free(HLOCAL hMem) {
    {
        auto& shard = ShardOf(hMem);
        std::lock_guard lock(shard.mutex);
        if (shard.value.erase(hMem) == 0) {
            return hMem;
        }
    }
    std::free(hMem);
    return nullptr;
}

// Runs `step` on the block's entry under its shard's lock; `otherwise` when it is no block.
template <typename Step, typename Result>
Result WithBlock(HLOCAL hMem, Result otherwise, Step step) {
    auto& shard = ShardOf(hMem);
    std::lock_guard lock(shard.mutex);
    const auto it = shard.value.find(hMem);
    return it == shard.value.end() ? otherwise : step(it->second);
}

} // namespace

namespace kettrix::localmem {

std::size_t LiveBlocks() {
    std::size_t n = 0;
    for (auto& shard : Blocks().All()) {
        std::lock_guard lock(shard.mutex);
        n += shard.value.size();
    }
    return n;
}
void FailAfter(std::size_t successes) {
    g_allocationsLeft = successes;
}
void LimitBlockSize(std::size_t largest) {
    g_largestBlock = std::min(largest, LOCAL_BLOCK_LIMIT);
}
void ResetFailures() {
    g_allocationsLeft = kUnlimited;
    g_largestBlock = LOCAL_BLOCK_LIMIT;
}

} // namespace kettrix::localmem

HLOCAL LocalAlloc(UINT fuFlags, UINT fuBytes) {
    (void)fuFlags;
    return Allocate(fuBytes);
}

HLOCAL LocalReAlloc(HLOCAL hMem, UINT fuBytes, UINT fuFlags) {
    struct Old {
        bool bMayMove = false;
        UINT size = 0;
        int locks = 0;
    };
    const Old old = WithBlock(hMem, Old{}, [&](const BlockInfo& info) {
        const bool bPinned = info.locks > 0 && fuBytes > info.size && !(fuFlags & LMEM_MOVEABLE);
        return Old{!bPinned, info.size, info.locks};
    });
    if (!old.bMayMove) {
        return nullptr;
    }
    HLOCAL moved = Allocate(fuBytes, old.locks);
    if (!moved) {
        return nullptr;
    }
    std::memcpy(moved, hMem, old.size < fuBytes ? old.size : fuBytes);
    Free(hMem);
    return moved;
}

void* LocalLock(HLOCAL hMem) {
    return WithBlock(hMem, static_cast<void*>(nullptr), [&](BlockInfo& info) {
        ++info.locks;
        return static_cast<void*>(hMem);
    });
}

BOOL LocalUnlock(HLOCAL hMem) {
    return WithBlock(hMem, FALSE, [](BlockInfo& info) -> BOOL {
        if (info.locks == 0) {
            return FALSE;
        }
        return --info.locks > 0 ? TRUE : FALSE;
    });
}

UINT LocalSize(HLOCAL hMem) {
    return WithBlock(hMem, UINT{0}, [](const BlockInfo& info) { return info.size; });
}

HLOCAL LocalFree(HLOCAL hMem) {
    return Free(hMem);
}
