// Test hooks of the kernel's files: make _lread fail as a bad sector would, _lwrite as a full
// disk would.
#pragma once

#include <cstddef>

namespace kettrix::kernel {

// After `reads` more successful _lread calls, every later one returns HFILE_ERROR.
void FailFileReadsAfter(std::size_t reads);
// After `writes` more successful _lwrite calls, every later one stores nothing and fails.
void FailFileWritesAfter(std::size_t writes);
void ResetFileFailures();

} // namespace kettrix::kernel
