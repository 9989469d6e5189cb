// Message boxes: answered by the backend when it can (headless), otherwise a modal dialog laid
// out from the text, with the icon and the buttons the type asks for.
#include "platform/user/msgbox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/dialogmgr.h"
#include "platform/user/window.h"
#include "platform/window/backend.h"
#include "platform/window/messages.h"
#include "platform/window/styles.h"

using namespace kettrix;
using namespace kettrix::user;

namespace {

struct ButtonSpec {
    int id;
    const char* text; // UTF-8, as resources are
};

std::vector<ButtonSpec> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Ja"}, {IDNO, "&Nein"}, {IDCANCEL, "Abbrechen"}};
    case MB_YESNO:
        return {{IDYES, "&Ja"}, {IDNO, "&Nein"}};
    default:
        return {{IDOK, "OK"}};
    }
}

const char* IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        return "32513";
    case MB_ICONQUESTION:
        return "32514";
    default:
        return nullptr;
    }
}

int WidthOf(HDC hdc, const std::string& text) {
    return LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<int>(text.size())));
}

// The text's lines, each broken to fit `widest` pixels: at the last blank that fits, or, for a
// word longer than a line (a path), at the last character that fits.
std::vector<std::string> WrapLines(HDC hdc, const std::string& text, int widest) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string rest = text.substr(start, end == std::string::npos ? end : end - start);
        while (WidthOf(hdc, rest) > widest && rest.size() > 1) {
            std::size_t fit = 1;
            while (fit < rest.size() && WidthOf(hdc, rest.substr(0, fit + 1)) <= widest) {
                ++fit;
            }
            const std::size_t blank = rest.rfind(' ', fit);
            const std::size_t cut = blank != std::string::npos && blank > 0 ? blank : fit;
            lines.push_back(rest.substr(0, cut));
            rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
        }
        lines.push_back(rest);
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

BOOL MessageBoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    // Escape (and Close) in a box with OK as its only way out is OK; a question has no
    // answer for it.
    if (msg == WM_COMMAND && wParam == IDCANCEL && !GetDlgItem(hDlg, IDCANCEL) &&
        !GetDlgItem(hDlg, IDYES) && GetDlgItem(hDlg, IDOK)) {
        EndDialog(hDlg, IDOK);
        return TRUE;
    }
    if (msg == WM_COMMAND && GetDlgItem(hDlg, static_cast<int>(wParam))) {
        EndDialog(hDlg, static_cast<int>(wParam));
        return TRUE;
    }
    if (msg == WM_INITDIALOG) {
        // The default button takes the focus, so that Enter presses it.
        const auto def = static_cast<DWORD>(SendMessage(hDlg, DM_GETDEFID, 0, 0));
        if (HIWORD(def) == DC_HASDEFID) {
            SetFocus(GetDlgItem(hDlg, LOWORD(def)));
            return FALSE;
        }
        return TRUE;
    }
    return FALSE;
}

// Layout in dialog units of the System font, the message box's own: icon left, text beside it,
// buttons centred below.
int RunMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    constexpr int kMargin = 8, kButtonWidth = 40, kButtonHeight = 14, kButtonGap = 6;
    const HFONT font = CreateDialogFont(8, "System");
    const SIZE units = BaseUnitsOf(font);
    const HDC hdc = GetDC(nullptr);
    SelectObject(hdc, font);
    // Lines wider than five eighths of the screen wrap, as on the original.
    const std::vector<std::string> lines = WrapLines(hdc, text, Current().ScreenSize().cx * 5 / 8);
    int textWidth = 0;
    std::string wrapped;
    for (const std::string& line : lines) {
        textWidth = std::max(textWidth, WidthOf(hdc, line));
        wrapped += (wrapped.empty() ? "" : "\n") + line;
    }
    ReleaseDC(nullptr, hdc);
    DeleteObject(font);

    const char* icon = IconOf(type);
    const int iconWidth = icon ? (32 * 4 + units.cx - 1) / units.cx : 0;
    const int iconHeight = icon ? (32 * 8 + units.cy - 1) / units.cy : 0;
    const int textX = kMargin + (icon ? iconWidth + kMargin : 0);
    const int textCx = (textWidth * 4 + units.cx - 1) / units.cx + 2;
    const int textCy = static_cast<int>(lines.size()) * 8;
    const std::vector<ButtonSpec> buttons = ButtonsOf(type);
    const int buttonsWidth =
        static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int width = std::max(textX + textCx + kMargin, buttonsWidth + 2 * kMargin);
    const int bodyHeight = std::max(iconHeight, textCy);
    const int buttonY = kMargin + bodyHeight + kMargin;

    const std::string utf8Text = cp1252::ToUtf8(wrapped);
    const std::string utf8Caption = cp1252::ToUtf8(caption);
    std::vector<res::DialogItem> items;
    if (icon) {
        items.push_back(
            {-1, res::ControlKind::Icon, kMargin, kMargin, iconWidth, iconHeight, icon});
    }
    items.push_back({-1, res::ControlKind::LeftText, textX,
                     kMargin + std::max(0, (iconHeight - textCy) / 2), textCx, textCy,
                     utf8Text.c_str(), SS_NOPREFIX});
    const auto defaultIndex = std::min<std::size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    int x = (width - buttonsWidth) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        items.push_back(
            {buttons[i].id,
             i == defaultIndex ? res::ControlKind::DefPushButton : res::ControlKind::PushButton, x,
             buttonY, kButtonWidth, kButtonHeight, buttons[i].text});
        x += kButtonWidth + kButtonGap;
    }
    const res::DialogTemplate tpl{0,     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  width, buttonY + kButtonHeight + kMargin,
                                  0,     utf8Caption.c_str(),
                                  8,     "System",
                                  items};
    const HWND hDlg = CreateDialogFromTemplate(nullptr, tpl, owner, MessageBoxProc, 0);
    const int result = RunModalLoop(hDlg, nullptr);
    DestroyWindow(hDlg);
    return result;
}

} // namespace

int MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    MessageBoxRequest request{hWndParent, lpText ? lpText : "", lpCaption ? lpCaption : "Fehler",
                              uType};
    if (const std::optional<int> answer = Current().AnswerMessageBox(request)) {
        return *answer;
    }
    return RunMessageBox(hWndParent, request.text, request.caption, uType);
}

void MessageBeep(UINT uType) {
    Current().Beep(uType);
}
