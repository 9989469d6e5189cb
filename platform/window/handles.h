// Handles, message parameters and geometry types of the window system.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"

// Handles are small numbers, as on the original, so that a window handle fits the low word of a
// command's lParam. They are never dereferenced.
struct HWND__;
struct HMENU__;
struct HINSTANCE__;
struct HFONT__;
struct HICON__;
using HWND = HWND__*;
using HFONT = HFONT__*;
using HICON = HICON__*;
using HMENU = HMENU__*;
using HINSTANCE = HINSTANCE__*;
using HANDLE = void*;

// Pointer-sized, because string and structure addresses travel in lParam.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = WORD;
using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>(c >> 8);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>(c >> 16);
}

struct POINT {
    int x;
    int y;
};
struct SIZE {
    int cx;
    int cy;
};
struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};
using LPRECT = RECT*;
using LPPOINT = POINT*;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

// A resource named by number travels as a string pointer whose value is the number.
inline LPCSTR MAKEINTRESOURCE(UINT id) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// Handle values as numbers, for the few places that pack them into a message parameter.
template <typename H> inline WORD HandleValue(H handle) {
    return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(handle));
}
template <typename H> inline H HandleFromValue(std::uintptr_t value) {
    return reinterpret_cast<H>(value);
}
