// Windows: text, state, geometry, z-order, finding and properties.
#pragma once

#include "platform/window/handles.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

BOOL IsWindow(HWND hWnd);
BOOL DestroyWindow(HWND hWnd);
void SetWindowText(HWND hWnd, LPCSTR lpString);
int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLength(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable); // previous state: TRUE if it was disabled
BOOL IsWindowEnabled(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int nCmdShow); // TRUE if it was visible
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL BringWindowToTop(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
HWND GetActiveWindow();
// The keyboard focus: a control of the active window (or the window itself), as on the
// original; SetFocus returns the window that had it.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// The pop-up owned by hWnd that was active last, or hWnd itself.
HWND GetLastActivePopup(HWND hWnd);
// A top-level window with exactly this caption, of this or another program on the display.
HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName);

void GetClientRect(HWND hWnd, LPRECT lpRect);
void GetWindowRect(HWND hWnd, LPRECT lpRect);
void ClientToScreen(HWND hWnd, LPPOINT lpPoint);
void ScreenToClient(HWND hWnd, LPPOINT lpPoint);
void MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);

BOOL SetProp(HWND hWnd, LPCSTR lpString, HANDLE hData);
HANDLE GetProp(HWND hWnd, LPCSTR lpString);
HANDLE RemoveProp(HWND hWnd, LPCSTR lpString);

// Replacing a window's procedure, as the framework does to route messages to its objects.
WNDPROC SetWindowProc(HWND hWnd, WNDPROC lpfnWndProc); // the previous procedure
LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// What a window does with a message its procedure leaves alone.
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
