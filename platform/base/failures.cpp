// Counters behind the platform's test hooks.
#include <cstddef>
#include <limits>

#include "platform/base/failures.h"
#include "platform/base/failures_control.h"

namespace {

// Holds the failures that tests request through the control functions and that platform code asks
// for through the failures namespace. Far allocations count the failures still to come, reads and
// writes count the successes still allowed, and the two errno values stay until changed.
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

std::size_t g_farFailures = 0;
std::size_t g_readsLeft = kNever;
std::size_t g_writesLeft = kNever;
int g_lockError = 0;
int g_folderSyncError = 0;

// True when the call must fail; counts a success otherwise.
bool Take(std::size_t& left) {
    // Zero is never left by counting, so once reached every later call fails: a start of 2 gives
    // false, false, then true. kNever is not decremented, so unlimited stays unlimited.
    if (left == 0) {
        return true;
    }
    if (left != kNever) {
        --left;
    }
    return false;
}

} // namespace

namespace kettrix::base {

void FailNextFarAllocations(std::size_t count) {
    g_farFailures = count;
}
void FailReadsAfter(std::size_t calls) {
    g_readsLeft = calls;
}
void FailWritesAfter(std::size_t calls) {
    g_writesLeft = calls;
}

void FailLocksWith(int error) {
    g_lockError = error;
}

void FailFolderSyncsWith(int error) {
    g_folderSyncError = error;
}

void ResetFailures() {
    g_farFailures = 0;
    g_readsLeft = kNever;
    g_writesLeft = kNever;
    g_lockError = 0;
    g_folderSyncError = 0;
}

namespace failures {

bool TakeFarAllocationFailure() {
    // Works the other way round from Take: a count of 2 makes the next two calls fail and the
    // third succeed.
    if (g_farFailures == 0) {
        return false;
    }
    --g_farFailures;
    return true;
}

bool TakeReadFailure() {
    return Take(g_readsLeft);
}
bool TakeWriteFailure() {
    return Take(g_writesLeft);
}
int LockFailure() {
    return g_lockError;
}
int FolderSyncFailure() {
    return g_folderSyncError;
}

} // namespace failures
} // namespace kettrix::base
