// Deleting a module with its backup in SAVE: what "Löschen" does, shared with the command-line
// tool.
#pragma once

#include "engine/runhost.h"
#include "platform/afx/afxwin.h"

class CHyperLinkList;

// Asks (message 2), then, as the one writer of the list, backs the file up into strSaveDir
// (asking again, message 5, when that fails), clears its attributes, deletes it and removes its
// record from list, which mirrors HYPERLINK.HYP of strProgramDir, with saving. When another
// process wrote HYPERLINK.HYP since list mirrored it, the list is loaded again first and
// *pbReloaded set. TRUE when the file was
// deleted; message 3 when it could not be, message 16 when another Kettrix holds the list.
// A file written by another program while it was backed up is not deleted. A link is deleted
// as a link: the file it leads to stays. pRemoval, when given, receives the outcome of the
// record's removal, and pstrBackup the backup's path (empty when the file was deleted without
// one). The backup gets its line in the journal in SAVE once the file is gone; when the file is
// not deleted after all, the backup is taken out of SAVE again, so that SAVE holds only backups of
// files that are gone.
BOOL DeleteModuleWithBackup(CHyperLinkList& list, const CString& strProgramDir,
                            const CString& strSaveDir, LPCSTR pszPath,
                            CRunOutcome* pRemoval = nullptr, BOOL* pbReloaded = nullptr,
                            CString* pstrBackup = nullptr);
