// The Windows and system directories, each ending with a backslash, set at start-up; link
// resolution looks in them after the module's own directory.
#pragma once

#include "platform/afx.h"

extern CString g_strWindowsDir;
extern CString g_strSystemDir;
