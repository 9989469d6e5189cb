// BackupFile: the copy of a module into SAVE before it is deleted.
#pragma once

#include "platform/afx/afxwin.h"

// Copies the source's bytes to the target; TRUE on success. Every failure is shown at once
// (messages 1, 6, 7, 8, 9) before FALSE returns; a partly written target stays. An earlier file
// at the target is never overwritten: it is first renamed to a free numbered name beside it.
BOOL BackupFile(LPCSTR pszSource, LPCSTR pszTarget);

// The free name an earlier backup at pszTarget moves to: the extension is kept and the name's
// end becomes a number, as in SAVE\COMMD_12.DLL; empty when no number up to 9999 is free.
CString FreeNumberedName(LPCSTR pszTarget);
