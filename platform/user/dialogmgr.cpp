// The dialog manager: windows from templates in dialog units, the dialog's default handling,
// modal loops that nest, modeless dialogs, the dialog keys.
#include "platform/user/dialogmgr.h"

#include "platform/gdi/gdi.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialogkeys.h"
#include "platform/user/listbox.h"
#include "platform/user/msgbox.h"
#include "platform/user/window.h"
#include "platform/window/backend.h"
#include "platform/window/input.h"
#include "platform/window/styles.h"

namespace kettrix::user {
namespace {

// Turns a dialog template into a window with child controls, runs it, and answers the messages its
// procedure leaves over. CreateDialogFromTemplate creates the dialog hidden, measures its font,
// sizes the dialog and its controls from that, and then sends WM_INITDIALOG. RunModalLoop pumps
// messages until EndDialog sets the ended flag; the two meet only in the window's dialog state.
// Handles are looked up again with Find after calls that can run the program's code, since the
// window may be gone by then.
constexpr int kScreenDpi = 96;

struct ControlClass {
    WindowClass cls;
    WNDPROC proc;
    DWORD style;
};

// Buttons get their tab stop here, but a list box gets no style bits at all, so its template item
// has to bring them in extraStyle. A kind outside the cases becomes a plain static.
ControlClass ClassOf(res::ControlKind kind) {
    switch (kind) {
    case res::ControlKind::LeftText:
        return {WindowClass::Static, StaticProc, SS_LEFT | WS_GROUP};
    case res::ControlKind::CenterText:
        return {WindowClass::Static, StaticProc, SS_CENTER | WS_GROUP};
    case res::ControlKind::BlackFrame:
        return {WindowClass::Static, StaticProc, SS_BLACKFRAME};
    case res::ControlKind::Icon:
        return {WindowClass::Static, StaticProc, SS_ICON};
    case res::ControlKind::PushButton:
        return {WindowClass::Button, ButtonProc, BS_PUSHBUTTON | WS_TABSTOP};
    case res::ControlKind::DefPushButton:
        return {WindowClass::Button, ButtonProc, BS_DEFPUSHBUTTON | WS_TABSTOP};
    case res::ControlKind::ListBox:
        return {WindowClass::ListBox, ListBoxProc, 0};
    }
    return {WindowClass::Static, StaticProc, 0};
}

// Has to run before ToPixels is used for this dialog, since that reads the two values stored here.
void SetBaseUnits(Window& dialog) {
    const SIZE units = BaseUnitsOf(dialog.dialog.font);
    dialog.dialog.baseUnitX = units.cx;
    dialog.dialog.baseUnitY = units.cy;
}

} // namespace

// Width and height are converted on their own, not as the distance between two converted edges, so
// controls of equal size in units stay equal in pixels wherever they stand. With base units 8 and
// 16, x 10 and cx 40 give left 20 and right 20 + 80 = 100.
RECT ToPixels(const Window& dialog, int x, int y, int cx, int cy) {
    const int bx = dialog.dialog.baseUnitX;
    const int by = dialog.dialog.baseUnitY;
    const int left = MulDiv(x, bx, 4);
    const int top = MulDiv(y, by, 8);
    return RECT{left, top, left + MulDiv(cx, bx, 4), top + MulDiv(cy, by, 8)};
}

namespace {

// The first match in child order wins. The button type is a number within the masked bits, not a
// flag, so it is compared whole.
HWND DefaultButton(const Window& dialog) {
    for (const HWND child : dialog.children) {
        const Window* w = Find(child);
        if (w->cls == WindowClass::Button && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

// Rounds to nearest, halves away from zero, for a positive denominator: 5 * 1 / 2 gives (5 + 1) /
// 2 = 3, and -5 gives (-5 - 1) / 2 = -3. The product is 64 bits wide so that it cannot overflow
// before the division.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) /
                            denominator);
}

// A negative height asks GDI for the character height without internal leading, which is what a
// point size means: 8 points give 8 * 96 / 72, rounded to 11, passed as -11. The caller owns the
// font.
HFONT CreateDialogFont(int pointSize, const char* face) {
    // The original's dialog manager draws template fonts bold.
    return CreateFont(-MulDiv(pointSize, kScreenDpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET,
                      OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                      face);
}

// As the original derives them from the dialog font: the average width of the letters and the
// font's height.
SIZE BaseUnitsOf(HFONT font) {
    const HDC hdc = GetDC(nullptr);
    SelectObject(hdc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int width = LOWORD(GetTextExtent(hdc, kLetters, 52));
    ReleaseDC(nullptr, hdc);
    // 52 letters divided by 26 give twice the average width, and (n + 1) / 2 halves that rounding
    // up: a width of 390 gives 15, then 8.
    return SIZE{(width / 26 + 1) / 2, tm.tmHeight};
}

HWND CreateDialogFromTemplate(HINSTANCE hInst, const res::DialogTemplate& tpl, HWND hWndParent,
                              DLGPROC proc, LPARAM param) {
    Window* ownerWindow = Find(hWndParent);
    // The owner is a top-level window even when a control is passed as parent, so a modal loop
    // disables the whole window and not just that control.
    const HWND owner = ownerWindow ? TopLevelOf(*ownerWindow)->handle : nullptr;
    const std::string caption = tpl.caption ? cp1252::FromUtf8(tpl.caption) : "";
    // The rectangle is empty for now because the size depends on the font's base units, which are
    // stored in the window itself. WS_VISIBLE is held back until the controls exist and
    // WM_INITDIALOG has run.
    Window& dialog = Create(WindowClass::Dialog, DefDlgProc, caption.c_str(),
                            tpl.style & ~WS_VISIBLE, 0, nullptr, owner, RECT{});
    const HWND hDlg = dialog.handle;
    dialog.dialog.proc = proc;
    dialog.dialog.menu = tpl.menu ? res::FindMenu(hInst, tpl.menu) : nullptr;
    dialog.dialog.font = CreateDialogFont(tpl.pointSize, tpl.face);
    SetBaseUnits(dialog);
    const RECT size = ToPixels(dialog, 0, 0, tpl.cx, tpl.cy);
    const SIZE screen = Current().ScreenSize();
    const int left = (screen.cx - size.right) / 2;
    const int top = (screen.cy - size.bottom) / 2;
    dialog.rect = RECT{left, top, left + size.right, top + size.bottom};

    for (const res::DialogItem& item : tpl.items) {
        const ControlClass control = ClassOf(item.kind);
        const std::string text = cp1252::FromUtf8(item.text);
        Window& child =
            Create(control.cls, control.proc, text.c_str(),
                   WS_CHILD | WS_VISIBLE | control.style | item.extraStyle, item.id, hDlg, nullptr,
                   ToPixels(*Find(hDlg), item.x, item.y, item.cx, item.cy));
        child.visible = true;
        if (item.kind == res::ControlKind::Icon) {
            // The text of an icon item is the decimal number of a system icon, such as the "32514"
            // a message box uses for a question; std::stoul throws on text that is no number.
            child.icon = LoadIcon(nullptr, MAKEINTRESOURCE(static_cast<UINT>(std::stoul(text))));
        }
        // The controls share the dialog's one font and do not own it; DefDlgProc deletes it with
        // the dialog.
        SendMessage(child.handle, WM_SETFONT, reinterpret_cast<WPARAM>(Find(hDlg)->dialog.font), 0);
    }
    Current().WindowCreated(*Find(hDlg));
    const HWND first = FirstTabStop(*Find(hDlg));
    // Sent once all controls exist, so the procedure can reach each of them. Zero means it placed
    // the focus itself, as MessageBoxProc does; `first` is looked up again because the procedure
    // may have destroyed it.
    if (SendMessage(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first &&
        Find(first)) {
        SetFocus(first); // TRUE: the dialog manager gives the first tab stop the focus
    }
    if (Find(hDlg) && (tpl.style & WS_VISIBLE)) {
        ShowWindow(hDlg, SW_SHOW);
    }
    return Find(hDlg) ? hDlg : nullptr;
}

int RunModalLoop(HWND hDlg, const std::function<bool(MSG&)>& filter) {
    Window* dialog = Find(hDlg);
    if (!dialog) {
        return -1;
    }
    const HWND owner = dialog->owner;
    // Remembers whether this loop did the disabling. If an outer loop had already disabled the
    // owner, an inner one must not enable it on its way out.
    const bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(hDlg, SW_SHOW);
    // The flag is tested before waiting, so a dialog ended during WM_INITDIALOG returns without
    // reading a message. A dialog destroyed by a handler ends the loop too, with the result -1.
    while ((dialog = Find(hDlg)) && !dialog->dialog.ended) {
        MSG msg{};
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The quit message is used up by this loop, so it is posted again for the loop around
            // it; otherwise only the innermost dialog would end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (filter && filter(msg)) {
            continue;
        }
        if (!IsDialogMessage(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Done before the caller destroys the dialog, so that the owner can become active again when
    // the dialog goes.
    if (disabledOwner) {
        EnableWindow(owner, TRUE);
    }
    dialog = Find(hDlg);
    return dialog ? dialog->dialog.result : -1;
}

void CenterOver(HWND hwnd, HWND over) {
    Window* window = Find(hwnd);
    if (!window) {
        return;
    }
    RECT area{0, 0, Current().ScreenSize().cx, Current().ScreenSize().cy};
    if (Find(over)) {
        GetWindowRect(over, &area);
    }
    const int width = window->rect.right - window->rect.left;
    const int height = window->rect.bottom - window->rect.top;
    // Half of what the width leaves over goes to each side: over an area from 100 to 500, a width
    // of 200 gives (600 - 200) / 2 = 200. A window larger than the area sticks out evenly.
    const int left = (area.left + area.right - width) / 2;
    const int top = (area.top + area.bottom - height) / 2;
    MoveWindow(hwnd, left, top, width, height, FALSE);
}

} // namespace kettrix::user

using namespace kettrix::user;

HWND CreateDialogParam(HINSTANCE hInst, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                       LPARAM dwInitParam) {
    const kettrix::res::DialogTemplate* tpl = kettrix::res::FindDialog(hInst, lpTemplate);
    return tpl ? CreateDialogFromTemplate(hInst, *tpl, hWndParent, lpDialogFunc, dwInitParam)
               : nullptr;
}

// Only marks and hides the dialog. The window lives on so that RunModalLoop can read the result
// from it.
BOOL EndDialog(HWND hDlg, int nResult) {
    Window* dialog = Find(hDlg);
    if (!dialog || dialog->cls != WindowClass::Dialog) {
        return FALSE;
    }
    dialog->dialog.ended = true;
    dialog->dialog.result = nResult;
    ShowWindow(hDlg, SW_HIDE);
    PostMessage(nullptr, WM_NULL, 0, 0); // wakes a loop that waits for input
    return TRUE;
}

// The dialog's own procedure sees each message first. A nonzero return ends the handling and
// becomes the message's result; zero passes it on to the defaults below.
LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* dialog = Find(hDlg);
    if (!dialog) {
        return 0;
    }
    if (dialog->dialog.proc) {
        const BOOL handled = dialog->dialog.proc(hDlg, msg, wParam, lParam);
        if (handled || !(dialog = Find(hDlg))) {
            return handled;
        }
    }
    switch (msg) {
    case WM_CLOSE:
        // Closing counts as pressing Cancel, and is sent even when the dialog has no such button;
        // the procedure decides whether to end.
        PostMessage(hDlg, WM_COMMAND, IDCANCEL,
                    MakeCommandLParam(GetDlgItem(hDlg, IDCANCEL), BN_CLICKED));
        return 0;
    case DM_GETDEFID: {
        const HWND button = DefaultButton(*dialog);
        return button ? static_cast<LRESULT>(
                            MAKELONG(static_cast<WORD>(Find(button)->id), DC_HASDEFID))
                      : 0;
    }
    case UM_MENU:
        // A menu command carries 0 as lParam, where a control's carries its handle and
        // notification code.
        return SendMessage(hDlg, WM_COMMAND, wParam, 0);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(dialog->dialog.font);
    case WM_NCDESTROY:
        // The procedure has to return FALSE for this message, or the font is not released.
        DeleteObject(dialog->dialog.font);
        dialog->dialog.font = nullptr;
        return 0;
    default:
        return DefWindowProc(hDlg, msg, wParam, lParam);
    }
}
