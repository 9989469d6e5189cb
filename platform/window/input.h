// Input as the backends report it: posted to the control it is meant for, dropped when that
// window does not take input (disabled itself or below a disabled window).
#pragma once

#include "platform/window/messages.h"

namespace kettrix::user {

// What the toolkit already resolved to a control action; below WM_USER, so never a program's.
constexpr UINT UM_CLICKED = 0x03F0; // a button was pressed and released
constexpr UINT UM_SELECT = 0x03F1;  // wParam: the list item the user selected
constexpr UINT UM_DBLCLK = 0x03F2;  // wParam: the list item the user double-clicked
constexpr UINT UM_MENU = 0x03F3;    // wParam: the menu command the user chose

bool IsInputMessage(UINT message);
// FALSE when the window does not take input.
BOOL PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A key message with the Shift state at the time of the key, for GetKeyState.
BOOL PostKey(HWND hwnd, UINT message, UINT key, bool shift);

} // namespace kettrix::user
