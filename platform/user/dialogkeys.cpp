// The dialog keys, as the original's dialog manager handles them in IsDialogMessage.
#include "platform/user/dialogkeys.h"

#include <algorithm>

#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/listbox.h"
#include "platform/user/menukeys.h"
#include "platform/user/msgbox.h"
#include "platform/user/window.h"
#include "platform/window/messages.h"
#include "platform/window/styles.h"

namespace kettrix::user {
namespace {

// Turns keyboard messages meant for a dialog into focus moves and WM_COMMAND messages.
// IsDialogMessage first checks that the message belongs to the dialog, then offers it to menu
// mode, then to the Enter, Escape, Tab and cursor key handling, then to the mnemonics, and
// dispatches what is left. The helpers rely on the order of the dialog's children, which serves as
// the tab order and also delimits the groups.
bool TakesTab(const Window& control) {
    return (control.style & WS_TABSTOP) && control.visible && control.enabled;
}

bool IsPushButton(const Window* window) {
    return window && window->cls == WindowClass::Button;
}

// The command goes out even when no control carries the id, as can happen with IDCANCEL or IDOK.
void SendCommand(HWND hDlg, int id) {
    SendMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(id),
                MakeCommandLParam(GetDlgItem(hDlg, id), BN_CLICKED));
}

// The next (or previous) tab stop after the focused control, wrapping around.
void MoveFocus(const Window& dialog, bool backwards) {
    std::vector<HWND> order = dialog.children;
    if (backwards) {
        std::reverse(order.begin(), order.end());
    }
    const auto focused = std::find(order.begin(), order.end(), dialog.focus);
    // With no focused child, start is the last index, so the first step lands on index 0; with
    // four children and the last one focused, (3 + 1) % 4 also gives 0.
    const std::size_t start = focused == order.end() ? order.size() - 1 : focused - order.begin();
    // When a child has the focus, the last step comes back to it, so it keeps the focus if it is
    // the only tab stop.
    for (std::size_t step = 1; step <= order.size(); ++step) {
        const HWND candidate = order[(start + step) % order.size()];
        if (TakesTab(*Find(candidate))) {
            SetFocus(candidate);
            return;
        }
    }
}

// The cursor keys on a push button move the focus to the next (or previous) control of its
// group, the run of controls from one with WS_GROUP to the next, wrapping within it.
void MoveInGroup(const Window& dialog, bool backwards) {
    const std::vector<HWND>& order = dialog.children;
    const auto focused = std::find(order.begin(), order.end(), dialog.focus);
    if (focused == order.end()) {
        return;
    }
    const auto at = static_cast<std::size_t>(focused - order.begin());
    std::size_t first = at;
    while (first > 0 && !(Find(order[first])->style & WS_GROUP)) {
        --first;
    }
    std::size_t end = at + 1;
    while (end < order.size() && !(Find(order[end])->style & WS_GROUP)) {
        ++end;
    }
    const std::size_t size = end - first;
    for (std::size_t step = 1; step < size; ++step) {
        // Going back by size - step avoids a negative number: in a group of three at indexes 2 to
        // 4 with the focus on 2, offset 2 leads to 2 + (0 + 2) % 3 = 4.
        const std::size_t offset = backwards ? size - step : step;
        const Window& candidate = *Find(order[first + (at - first + offset) % size]);
        // WS_TABSTOP is not asked for, so the cursor keys also reach group members that Tab passes
        // over.
        if (candidate.cls != WindowClass::Static && candidate.visible && candidate.enabled) {
            SetFocus(candidate.handle);
            return;
        }
    }
}

// The control whose text underlines `letter`: a button is pressed, a label gives the focus to
// the next tab stop after it.
bool Mnemonic(Window& dialog, char letter) {
    for (std::size_t i = 0; i < dialog.children.size(); ++i) {
        Window& control = *Find(dialog.children[i]);
        const char access = AccessLetter(control.text);
        // CompareNoCase gives zero for equal letters, so a nonzero result means another letter and
        // the control is skipped.
        if (!access || !control.visible || !control.enabled ||
            cp1252::CompareNoCase(std::string_view(&access, 1), std::string_view(&letter, 1))) {
            continue;
        }
        if (control.cls == WindowClass::Button) {
            SetFocus(control.handle);
            SendCommand(dialog.handle, control.id);
            return true;
        }
        if (control.cls == WindowClass::Static && !(control.style & SS_NOPREFIX)) {
            // The search does not wrap; if no tab stop follows the label, the outer loop goes on
            // to later controls with the same letter.
            for (std::size_t j = i + 1; j < dialog.children.size(); ++j) {
                if (TakesTab(*Find(dialog.children[j]))) {
                    SetFocus(dialog.children[j]);
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

HWND FirstTabStop(const Window& dialog) {
    for (const HWND child : dialog.children) {
        if (TakesTab(*Find(child))) {
            return child;
        }
    }
    return nullptr;
}

} // namespace kettrix::user

using namespace kettrix::user;

BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg) {
    bool forDialog = false;
    for (const Window* w = Find(lpMsg->hwnd); w; w = Find(w->parent)) {
        forDialog = forDialog || w->handle == hDlg;
    }
    Window* dialog = Find(hDlg);
    if (!forDialog || !dialog) {
        return FALSE;
    }
    if (MenuModeTakes(*dialog, lpMsg->message, lpMsg->wParam)) {
        return TRUE;
    }
    if (lpMsg->message == WM_KEYDOWN) {
        switch (lpMsg->wParam) {
        case VK_RETURN: {
            const Window* focus = Find(dialog->focus);
            if (IsPushButton(focus)) {
                SendCommand(hDlg, focus->id);
                return TRUE;
            }
            // An answer of 0x534B0005 carries DC_HASDEFID in its high word and so names control 5;
            // without that mark the command is IDOK.
            const LRESULT def = SendMessage(hDlg, DM_GETDEFID, 0, 0);
            SendCommand(hDlg, HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID
                                  ? LOWORD(static_cast<DWORD>(def))
                                  : IDOK);
            return TRUE;
        }
        case VK_ESCAPE:
            SendCommand(hDlg, IDCANCEL);
            return TRUE;
        case VK_TAB:
            MoveFocus(*dialog, GetKeyState(VK_SHIFT) < 0);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (IsPushButton(Find(dialog->focus))) { // a list box takes them itself
                MoveInGroup(*dialog, lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP);
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    // A plain letter is a mnemonic too where the focus takes no characters (a push button).
    const bool letterForButton = lpMsg->message == WM_CHAR && IsPushButton(Find(dialog->focus));
    if ((lpMsg->message == WM_SYSCHAR || letterForButton) &&
        Mnemonic(*dialog, static_cast<char>(lpMsg->wParam))) {
        return TRUE;
    }
    // Also reached by keys that nothing above took; TRUE tells the caller not to dispatch the
    // message again.
    DispatchMessage(lpMsg);
    return TRUE;
}
