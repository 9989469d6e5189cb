// The mouse cursor: stock cursors and the one currently set. The backend shows the wait cursor
// on the program's windows; without windows the cursor is only remembered, so that setting and
// restoring it behave the same everywhere.
#pragma once

#include <cstdint>

#include "platform/window/handles.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(std::uintptr_t{32512});
inline const LPCSTR IDC_WAIT = reinterpret_cast<LPCSTR>(std::uintptr_t{32514});

// A stock cursor when hInstance is null and lpCursorName is an IDC_ value; else null.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
// Sets the cursor and returns the one it replaces (null before the first call).
HCURSOR SetCursor(HCURSOR hCursor);
