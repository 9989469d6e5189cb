// The run time's injected failures, shared by the far heap and the low-level files.
#pragma once

namespace kettrix::crt::failures {

bool TakeFarAllocationFailure();
bool TakeReadFailure();
bool TakeWriteFailure();
// The errno a lock must fail with, or 0.
int LockFailure();
// The errno a folder's sync must fail with, or 0.
int FolderSyncFailure();

} // namespace kettrix::crt::failures
