// Local memory blocks: zero-filled, checked handles, failures on request.
#include <gtest/gtest.h>

#include "platform/kernel/localmem_control.h"
#include "platform/win16.h"

namespace localmem = kettrix::localmem;

TEST(LocalMemory, BlocksAreZeroFilledAndCounted) {
    const std::size_t before = localmem::LiveBlocks();
    // LHND asks for a moveable block, so the result is a handle and its bytes are reached only
    // through LocalLock.
    HLOCAL block = LocalAlloc(LHND, 64);
    ASSERT_NE(block, nullptr);
    auto* bytes = static_cast<BYTE*>(LocalLock(block));
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(bytes[i], 0);
    }
    bytes[0] = 7;
    EXPECT_EQ(LocalSize(block), 64u);
    // FALSE is the good result here: the lock count has dropped to zero. TRUE would mean the block
    // is still locked.
    EXPECT_FALSE(LocalUnlock(block));
    // A moveable block may come back under another handle, so from here on only grown is used.
    HLOCAL grown = LocalReAlloc(block, 128, LMEM_MOVEABLE | LMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(static_cast<BYTE*>(LocalLock(grown))[0], 7);
    LocalUnlock(grown);
    // Growing replaces the block, so the count is still one above the start.
    EXPECT_EQ(localmem::LiveBlocks(), before + 1);
    EXPECT_EQ(LocalFree(grown), nullptr);
    EXPECT_EQ(localmem::LiveBlocks(), before);
}

TEST(LocalMemory, BadHandlesAndOversizedRequestsFail) {
    int notABlock = 0;
    // LocalFree hands the handle back on failure and returns null on success.
    EXPECT_EQ(LocalFree(&notABlock), &notABlock);
    EXPECT_EQ(LocalLock(&notABlock), nullptr);
    // 0x10000 is 65536, one more than a 16-bit size can hold.
    EXPECT_EQ(LocalAlloc(LPTR, 0x10000), nullptr);
    HLOCAL empty = LocalAlloc(LPTR, 0);
    EXPECT_NE(empty, nullptr);
    LocalFree(empty);
}

TEST(LocalMemory, AllocationsFailAfterTheGivenCount) {
    // The two allocations after this call succeed and the third fails, until ResetFailures lifts
    // the limit.
    localmem::FailAfter(2);
    HLOCAL a = LocalAlloc(LPTR, 8);
    HLOCAL b = LocalAlloc(LPTR, 8);
    EXPECT_EQ(LocalAlloc(LPTR, 8), nullptr);
    localmem::ResetFailures();
    HLOCAL c = LocalAlloc(LPTR, 8);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(c, nullptr);
    for (HLOCAL block : {a, b, c}) {
        LocalFree(block);
    }
}
