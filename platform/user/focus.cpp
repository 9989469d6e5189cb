// The keyboard focus: each top-level window remembers the control that takes its keys, and
// the focus is that of the active window.
#include "platform/user/window.h"
#include "platform/window/backend.h"
#include "platform/window/messages.h"

using namespace kettrix::user;

HWND SetFocus(HWND hWnd) {
    Window* window = Find(hWnd);
    if (!window) {
        return nullptr;
    }
    Window& top = *TopLevelOf(*window);
    const HWND previous = Find(top.focus) ? top.focus : nullptr;
    if (previous == hWnd) {
        return previous;
    }
    top.focus = hWnd;
    if (Window* old = Find(previous)) {
        SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
        Current().WindowChanged(*old, Change::Focus);
    }
    if (Window* now = Find(hWnd)) {
        SendMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
        Current().WindowChanged(*now, Change::Focus);
    }
    return previous;
}

HWND GetFocus() {
    const Window* top = Find(ActiveWindow());
    return top && Find(top->focus) ? top->focus : nullptr;
}
