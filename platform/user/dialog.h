// Dialogs from templates: modal and modeless, dialog units, the dialog manager's keys.
#pragma once

#include "platform/window/handles.h"

constexpr UINT DM_GETDEFID = 0x0400;
constexpr WORD DC_HASDEFID = 0x534B; // high word of DM_GETDEFID's answer when there is one

HWND CreateDialogParam(HINSTANCE hInst, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                       LPARAM dwInitParam);
BOOL EndDialog(HWND hDlg, int nResult);
// The dialog keys: Tab and Shift+Tab through the tab stops, the cursor keys from a push button
// through its group, Enter as the default command (or
// the focused push button), Escape as cancel, Alt with a control's underlined letter; other
// messages for the dialog are dispatched. TRUE when the message was for the dialog.
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
