// Dialogs from templates: modal and modeless, dialog units, the dialog manager's keys.
#pragma once

#include "platform/user/handles.h"

constexpr UINT DM_GETDEFID = 0x0400;

HWND CreateDialogParam(HINSTANCE hInst, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                       LPARAM dwInitParam);
int DialogBoxParam(HINSTANCE hInst, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                   LPARAM dwInitParam);
BOOL EndDialog(HWND hDlg, int nResult);
// Enter and Escape as the dialog's default and cancel commands; TRUE when the message was taken.
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
void MapDialogRect(HWND hDlg, LPRECT lpRect);
LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT msg, WPARAM wParam, LPARAM lParam);
