// Injected failures of the platform's tests: far heap, low-level files, folder store.
#pragma once

namespace kettrix::base::failures {

bool TakeFarAllocationFailure();
bool TakeReadFailure();
bool TakeWriteFailure();
// The errno a lock must fail with, or 0.
int LockFailure();
// The errno a folder's sync must fail with, or 0.
int FolderSyncFailure();

} // namespace kettrix::base::failures
