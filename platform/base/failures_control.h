// Test hooks of the platform: make far allocations, reads or writes fail as a full heap, a bad
// sector or a full disk would.
#pragma once

#include <cstddef>

namespace kettrix::base {

// The next `count` far allocations fail; later ones succeed again.
void FailNextFarAllocations(std::size_t count);
// After `calls` more successful dos_read (dos_write) calls, every later one fails: a read returns
// -1, a write stores nothing and returns 0.
void FailReadsAfter(std::size_t calls);
void FailWritesAfter(std::size_t calls);
// Every later dos_locking that locks fails with errno `error`, as on a file system without
// locks; 0 ends it.
void FailLocksWith(int error);
// Every later sync of a folder drive's folder (the last step of replacing a file, a commit) fails
// with errno `error`, as on a disk that stops taking writes; 0 ends it.
void FailFolderSyncsWith(int error);
void ResetFailures();

} // namespace kettrix::base
