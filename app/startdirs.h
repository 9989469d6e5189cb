// The directories that start-up derives from the program's file name and the system, shared with
// the command-line tool, which starts as the program does.
#pragma once

#include "platform/afx/afxwin.h"

// g_strProgramDir from the program's file name, g_strSaveDir (SAVE entered, or created; message
// 4 when neither works), g_strWindowsDir and g_strSystemDir.
void InitDirectories(LPCSTR pszProgramFile);
