// The program directory, set at start-up from the program's own file name; it ends with a
// backslash, and HYPERLINK.HYP lives in it.
#pragma once

#include "platform/afx.h"

extern CString g_strProgramDir;
