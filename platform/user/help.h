// The help viewer.
#pragma once

#include "platform/window/handles.h"

constexpr UINT HELP_CONTENTS = 0x0003;

// Opens the help file in the system's viewer; FALSE when there is none or it cannot show it.
BOOL WinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, DWORD dwData);
