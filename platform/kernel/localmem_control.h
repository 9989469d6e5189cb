// Test and diagnosis hooks of the local heap: count live blocks, make allocations fail.
#pragma once

#include <cstddef>

namespace kettrix::localmem {

// Blocks allocated and not yet freed, over the whole process.
std::size_t LiveBlocks();

// The next `successes` allocations succeed, every later one fails, until ResetFailures().
void FailAfter(std::size_t successes);
// Requests for more than `largest` bytes fail, as on a fragmented heap, until ResetFailures().
void LimitBlockSize(std::size_t largest);
void ResetFailures();

} // namespace kettrix::localmem
