// Whether a module path still names the file that the list was made from: names of a folder
// may move to other files between runs (an alias given anew), and the list knows only names.
#pragma once

#include "platform/afx.h"

// FALSE when the last run's memo in the program directory recorded the path with another file
// id than the file there has now. TRUE otherwise, also when the memo cannot tell (missing,
// damaged, of other drives, without the path) and when no file is there: what follows a
// deletion reports that.
BOOL IsFileOfTheList(const CString& strProgramDir, LPCSTR pszPath);
