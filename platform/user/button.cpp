// Push buttons and statics: text and font by default handling; a click tells the parent.
#include "platform/user/backend.h"
#include "platform/user/controls.h"
#include "platform/user/input.h"
#include "platform/user/listbox.h"
#include "platform/user/window.h"

namespace kettrix::user {

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == UM_CLICKED) {
        const Window* button = Find(hwnd);
        SetFocus(hwnd);
        SendMessage(button->parent, WM_COMMAND, static_cast<WPARAM>(button->id),
                    MakeCommandLParam(hwnd, BN_CLICKED));
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace kettrix::user
