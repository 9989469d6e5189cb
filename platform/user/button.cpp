// Push buttons and statics: text and font by default handling; a click tells the parent.
#include "platform/user/controls.h"
#include "platform/user/listbox.h"
#include "platform/user/window.h"
#include "platform/window/backend.h"
#include "platform/window/input.h"

namespace kettrix::user {

namespace {

void Clicked(HWND hwnd) {
    const Window* button = Find(hwnd);
    SendMessage(button->parent, WM_COMMAND, static_cast<WPARAM>(button->id),
                MakeCommandLParam(hwnd, BN_CLICKED));
}

// Space holds the button down and presses it when let go, as a click does.
void SetPushed(Window& button, bool pushed) {
    button.pushed = pushed;
    Current().WindowChanged(button, Change::Redraw);
}

} // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window& button = *Find(hwnd);
    switch (msg) {
    case UM_CLICKED:
        SetFocus(hwnd);
        Clicked(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            SetPushed(button, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && button.pushed) {
            SetPushed(button, false);
            Clicked(hwnd);
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        if (button.pushed) {
            SetPushed(button, false);
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace kettrix::user
