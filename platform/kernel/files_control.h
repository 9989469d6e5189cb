// Test hook of the kernel's files: make _lread fail as a bad sector would.
#pragma once

#include <cstddef>

namespace kettrix::kernel {

// After `reads` more successful _lread calls, every later one returns HFILE_ERROR.
void FailFileReadsAfter(std::size_t reads);
void ResetFileFailures();

} // namespace kettrix::kernel
