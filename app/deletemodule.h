// Deleting a module with its backup in SAVE: what "Löschen" does, shared with the command-line
// tool.
#pragma once

#include "engine/runhost.h"
#include "platform/afx/afxwin.h"

// Asks (message 2), backs the file up into SAVE (asking again, message 5, when that fails),
// clears its attributes, deletes it and removes its record from g_pHyperLinks with saving.
// TRUE when the file was deleted; message 3 when it could not be. pRemoval, when given, receives
// the outcome of the record's removal.
BOOL DeleteModuleWithBackup(LPCSTR pszPath, CRunOutcome* pRemoval = nullptr);
