// BackupFile: the copy of a module into SAVE before it is deleted.
#pragma once

#include "platform/afx/afxwin.h"

// The copy is written under a name of this form in SAVE (a number in hexadecimal) until it is
// complete; a killed deletion may leave one, which the next writer of the list removes.
constexpr char kBackupCopyNameFormat[] = "KET%05X.TMP";

// Copies the source's bytes to the target; TRUE only when the backup is complete (every byte
// written, its size that of the source) and on the medium, name included. Every failure is shown
// at once (messages 1, 6, 7, 8, 9) before FALSE returns, and leaves no partial file. An earlier
// file at the target is never overwritten: it first moves to a free numbered name beside it,
// which *pstrEarlierMovedTo receives when given (empty when there was none). A target or a folder
// of it that is a link is refused (message 26).
BOOL BackupFile(LPCSTR pszSource, LPCSTR pszTarget, CString* pstrEarlierMovedTo = nullptr);
// Takes a backup that is not needed after all out of SAVE again, and gives the earlier backup
// that it moved aside its name back.
void RemoveBackup(LPCSTR pszTarget, const CString& strEarlierMovedTo);

// The numbered name nNumber (1 to 9999) for an earlier backup at pszTarget: the extension is
// kept and the name's end becomes the number, as in SAVE\COMMD_12.DLL.
CString NumberedName(LPCSTR pszTarget, int nNumber);
