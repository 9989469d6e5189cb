// The message for a delete whose file is not the one the list was made from: the program deletes
// nothing until an update has looked at the file.
#pragma once

#include "platform/afx.h"

// TRUE when pszPath is the file the list of strProgramDir was made from; otherwise the stop beep
// and the message.
BOOL CheckFileOfTheList(const CString& strProgramDir, LPCSTR pszPath);
