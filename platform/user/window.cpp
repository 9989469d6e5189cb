// The window calls: text, enabling, showing, z-order, geometry, finding, subclassing.
#include "platform/user/window.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/user/menukeys.h"
#include "platform/window/backend.h"
#include "platform/window/messages.h"
#include "platform/window/styles.h"

using namespace kettrix::user;

namespace {

// Carries out the window calls on the records that Find looks up by handle. A change to
// visibility, text, font or geometry is written to the record first and then reported through
// Notify, so that the backend shows the new state. The text calls only send messages, and
// DefWindowProc does the work on the text when the window's procedure leaves them to it.
// Activation is a separate step from showing or raising, made through Activate.
void Notify(Window& window, Change change) {
    Current().WindowChanged(window, change);
}

} // namespace

BOOL IsWindow(HWND hWnd) {
    return Find(hWnd) ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND hWnd) {
    if (!Find(hWnd)) {
        return FALSE;
    }
    Destroy(hWnd);
    return TRUE;
}

void SetWindowText(HWND hWnd, LPCSTR lpString) {
    SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString));
}

// nMaxCount includes the terminating null: under the default handling, a count of 5 and the text
// "Kettrix" give "Kett" and the result 4.
int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount) {
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                        reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd) {
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

// No greying: a disabled window looks the same and only stops taking input.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
    Window* window = Find(hWnd);
    if (!window) {
        return FALSE;
    }
    // Read before the change, since the result reports the previous state.
    const BOOL wasDisabled = window->enabled ? FALSE : TRUE;
    // bEnable may be any nonzero number, so it is compared as a truth value. Without a change
    // neither the backend nor the window hears anything.
    if (window->enabled != (bEnable != FALSE)) {
        window->enabled = bEnable != FALSE;
        Notify(*window, Change::Enabled);
        SendMessage(hWnd, WM_ENABLE, static_cast<WPARAM>(bEnable), 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
    const Window* window = Find(hWnd);
    return window && window->enabled ? TRUE : FALSE;
}

// Every command but SW_HIDE makes the window visible, and only SW_MINIMIZE sets `iconic`. The
// result is the visibility before the call.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    Window* window = Find(hWnd);
    if (!window) {
        return FALSE;
    }
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    const bool show = nCmdShow != SW_HIDE;
    const bool iconic = nCmdShow == SW_MINIMIZE;
    // SW_RESTORE on a minimized window passes this test because `iconic` changes although
    // `visible` does not. Showing a window that is already visible and not minimized does nothing,
    // so it is not activated either.
    if (window->visible != show || window->iconic != iconic) {
        window->visible = show;
        window->iconic = iconic;
        if (show) {
            // The style bit repeats `visible` and has to change together with it.
            window->style |= WS_VISIBLE;
        } else {
            window->style &= ~WS_VISIBLE;
        }
        // A hidden active window hands the activation back to its owner, as on the original.
        Window* owner = Find(window->owner);
        // Runs before the backend is told of the hiding, so the owner is already active when the
        // window disappears. A hidden owner is passed over.
        if (!show && owner && owner->visible && ActiveWindow() == hWnd) {
            Activate(*owner);
        }
        Notify(*window, Change::Visible);
        // Comes after Notify, so the backend has been told to show the window before it becomes
        // active. Child windows and minimized ones do not take the activation.
        if (show && window->IsTopLevel() && !iconic) {
            Activate(*window);
        }
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd) {
    const Window* window = Find(hWnd);
    return window && window->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
    Window* window = Find(hWnd);
    // The backend is asked instead of reading `iconic` here, because it may override the answer;
    // its default returns that field.
    return window && Current().IsIconic(*window) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND hWnd) {
    Window* window = Find(hWnd);
    if (!window) {
        return FALSE;
    }
    // The handle may be that of a control, in which case the window containing it is raised.
    Window* top = TopLevelOf(*window);
    Notify(*top, Change::Raise);
    Activate(*top);
    return TRUE;
}

HWND GetParent(HWND hWnd) {
    const Window* window = Find(hWnd);
    // The parent takes precedence; the owner is the answer only for a window without one.
    return window ? (window->parent ? window->parent : window->owner) : nullptr;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
    const Window* dialog = Find(hDlg);
    if (!dialog) {
        return nullptr;
    }
    // Looks at direct children only, and the first match wins if an id occurs twice. The list must
    // hold live handles, as Find's result is used unchecked.
    for (const HWND child : dialog->children) {
        if (Find(child)->id == nIDDlgItem) {
            return child;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    const Window* window = Find(hWnd);
    return window ? window->id : 0;
}

HWND GetActiveWindow() {
    return ActiveWindow();
}

HWND GetLastActivePopup(HWND hWnd) {
    Window* window = Find(hWnd);
    if (!window) {
        return hWnd;
    }
    // The pop-ups of another program's window are known to the backend, not to this record.
    if (window->cls == WindowClass::Foreign) {
        const HWND popup = Current().ForeignPopup(*window);
        return popup ? popup : hWnd;
    }
    Window* popup = Find(window->lastActivePopup);
    // A remembered pop-up counts only while it still exists and is visible.
    return popup && popup->visible ? popup->handle : hWnd;
}

HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName) {
    (void)lpClassName; // every program's windows are of one dialog class here
    if (!lpWindowName) {
        return nullptr;
    }
    // The program's own visible windows come first, and the comparison is exact, including case.
    // Foreign records are skipped because the backend searches those itself.
    for (const HWND hwnd : TopLevelWindows()) {
        const Window* window = Find(hwnd);
        if (window->cls != WindowClass::Foreign && window->visible &&
            window->text == lpWindowName) {
            return hwnd;
        }
    }
    return Current().FindForeignWindow(lpWindowName);
}

void GetClientRect(HWND hWnd, LPRECT lpRect) {
    const Window* window = Find(hWnd);
    *lpRect = window ? RECT{0, 0, window->rect.right - window->rect.left,
                            window->rect.bottom - window->rect.top}
                     : RECT{};
}

void GetWindowRect(HWND hWnd, LPRECT lpRect) {
    const Window* window = Find(hWnd);
    if (!window) {
        *lpRect = RECT{};
        return;
    }
    // Converting the point 0,0 gives the window's own corner on the screen; the size is then added
    // to it.
    POINT origin{0, 0};
    ClientToScreen(hWnd, &origin);
    *lpRect = RECT{origin.x, origin.y, origin.x + window->rect.right - window->rect.left,
                   origin.y + window->rect.bottom - window->rect.top};
}

// Each rectangle is relative to the parent's, so the corners are added up the parent chain. For a
// control at 10,20 in a top-level window at 100,50, the point 3,4 becomes 113,74. Owners are not
// followed, and an unknown window leaves the point as it was.
void ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    for (const Window* w = Find(hWnd); w; w = Find(w->parent)) {
        lpPoint->x += w->rect.left;
        lpPoint->y += w->rect.top;
    }
}

// Undoes ClientToScreen by subtracting the window's screen corner: with the corner at 110,70, the
// point 113,74 becomes 3,4.
void ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    POINT origin{0, 0};
    ClientToScreen(hWnd, &origin);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
}

void MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    Window* window = Find(hWnd);
    if (!window) {
        return;
    }
    // The record stores edges, not sizes: x 10 and width 80 give a right edge of 90.
    window->rect = RECT{x, y, x + nWidth, y + nHeight};
    Notify(*window, Change::Geometry);
    if (bRepaint) {
        Notify(*window, Change::Redraw);
    }
}

WNDPROC SetWindowProc(HWND hWnd, WNDPROC lpfnWndProc) {
    Window* window = Find(hWnd);
    if (!window) {
        return nullptr;
    }
    // The caller keeps the returned procedure to pass on messages through CallWindowProc.
    return std::exchange(window->proc, lpfnWndProc);
}

LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(hWnd);
    if (!window) {
        return 0;
    }
    switch (msg) {
    case WM_SETTEXT:
        // A null pointer clears the text.
        window->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        Notify(*window, Change::Text);
        return TRUE;
    case WM_GETTEXT: {
        const auto size = static_cast<std::size_t>(wParam);
        if (size == 0 || !lParam) {
            return 0;
        }
        // One byte of the buffer is reserved for the terminating null, so longer text is cut to
        // size - 1 bytes; the test above keeps this from wrapping at zero.
        const std::size_t length = std::min(size - 1, window->text.size());
        std::memcpy(reinterpret_cast<char*>(lParam), window->text.data(), length);
        reinterpret_cast<char*>(lParam)[length] = '\0';
        return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    case WM_SETFONT:
        window->font = reinterpret_cast<HFONT>(wParam);
        Notify(*window, Change::Font);
        // The low word of lParam says whether to redraw at once.
        if (LOWORD(static_cast<DWORD>(lParam))) {
            Notify(*window, Change::Redraw);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    case WM_CLOSE:
        // The record may be gone after this, so `window` must not be used again.
        DestroyWindow(hWnd);
        return 0;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
        // TRUE reports the background as erased.
        return TRUE;
    case WM_SYSCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Alt key combinations arrive as these messages and drive the menu bar.
        HandleMenuKey(*window, msg, wParam);
        return 0;
    default:
        return 0;
    }
}
