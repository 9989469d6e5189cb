// The menu bar from the keyboard, as the original's default window procedure does it.
#include "platform/user/menukeys.h"

#include <string_view>

#include "platform/window/backend.h"
#include "platform/window/cp1252.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/styles.h"

namespace kettrix::user {
namespace {

// Works the menu bar from the keyboard: HandleMenuKey acts on Alt combinations and F10, and
// MenuModeTakes keeps the keys for the bar while a title is highlighted. Both rely on one shared
// record, Mode(), of the window in menu mode and its title, which only Highlight writes, telling
// the backend at the same time. Popups are known by their position in the list PopupNames builds,
// and letters are matched to them without regard to case.
bool SameLetter(char a, char b) {
    return cp1252::CompareNoCase(std::string_view(&a, 1), std::string_view(&b, 1)) == 0;
}

// The template is a flat list of items that each name their popup, so a run of equal names makes
// one popup. The items of a popup have to stand together: File, File, Edit, File would give three.
std::vector<std::string> PopupNames(const res::MenuTemplate& menu) {
    std::vector<std::string> popups;
    for (const res::MenuItem& item : menu.items) {
        const std::string name = cp1252::FromUtf8(item.popup);
        if (popups.empty() || popups.back() != name) {
            popups.push_back(name);
        }
    }
    return popups;
}

// The one window in menu mode, and its highlighted title.
struct MenuMode {
    HWND window = nullptr;
    int title = -1;
};

MenuMode& Mode() {
    static MenuMode mode;
    return mode;
}

void Highlight(Window& top, int title) {
    // A negative title clears the window too, so no handle is kept outside menu mode.
    Mode() = title < 0 ? MenuMode{} : MenuMode{top.handle, title};
    Current().HighlightMenuTitle(top, title);
}

// The popup closed by Escape leaves its title highlighted; a command or a click elsewhere
// ends menu mode.
void Open(Window& top, int popup) {
    // Menu mode ends before the popup opens and resumes only if the backend returns a title. The
    // window is looked up again because a command chosen in the popup may have destroyed it.
    Highlight(top, -1);
    if (const int title = Current().OpenMenu(top, popup); title >= 0 && Find(top.handle)) {
        Highlight(top, title);
    }
}

} // namespace

char AccessLetter(std::string_view text) {
    // Stops one short of the end, so a trailing '&' marks nothing.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                return text[i + 1];
            }
            // Skips the second '&' of a pair, which would otherwise mark the character after it:
            // "A&&B&C" yields C, not B.
            ++i;
        }
    }
    return 0;
}

int MenuPopupFor(const res::MenuTemplate& menu, char letter) {
    const std::vector<std::string> popups = PopupNames(menu);
    for (std::size_t i = 0; i < popups.size(); ++i) {
        if (const char access = AccessLetter(popups[i]); access && SameLetter(access, letter)) {
            return static_cast<int>(i);
        }
    }
    // A second pass, so that a marked letter beats an earlier title that merely starts with it:
    // for d, "E&dit" wins over "Datei". Titles with a mark take no part here.
    for (std::size_t i = 0; i < popups.size(); ++i) {
        if (!AccessLetter(popups[i]) && !popups[i].empty() && SameLetter(popups[i][0], letter)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int MenuModeTitle(const Window& topLevel) {
    return Mode().window == topLevel.handle ? Mode().title : -1;
}

bool HandleMenuKey(Window& window, UINT message, WPARAM key) {
    Window& top = *TopLevelOf(window);
    // Alt+Space and Alt+F4 are the system menu's, for windows that have one.
    if ((message == WM_SYSCHAR && key == ' ') || (message == WM_SYSKEYDOWN && key == VK_F4)) {
        if (top.style & WS_SYSMENU) {
            message == WM_SYSCHAR ? Current().OpenSystemMenu(top)
                                  : static_cast<void>(PostMessage(top.handle, WM_CLOSE, 0, 0));
        }
        // Taken even when the window has no system menu, so the key goes no further.
        return true;
    }
    if (!top.dialog.menu) {
        return false;
    }
    if (message == WM_SYSCHAR) {
        const int popup = MenuPopupFor(*top.dialog.menu, static_cast<char>(key));
        if (popup >= 0) {
            Open(top, popup);
        }
        return popup >= 0;
    }
    if ((message == WM_SYSKEYDOWN && key == VK_F10) || (message == WM_SYSKEYUP && key == VK_MENU)) {
        // Works as a switch: the first title is highlighted when none is, otherwise menu mode
        // ends.
        Highlight(top, MenuModeTitle(top) < 0 ? 0 : -1);
        return true;
    }
    return false;
}

bool MenuModeTakes(Window& window, UINT message, WPARAM key) {
    Window& top = *TopLevelOf(window);
    const int title = MenuModeTitle(top);
    if (title < 0 || !top.dialog.menu) {
        return false;
    }
    if (!IsInputMessage(message)) {
        return false;
    }
    const bool isKey = message >= WM_KEYDOWN && message <= WM_KEYLAST;
    if (!isKey) {
        Highlight(top, -1); // a click elsewhere leaves menu mode
        return false;
    }
    const int count = static_cast<int>(PopupNames(*top.dialog.menu).size());
    if (message == WM_KEYDOWN) {
        switch (key) {
        case VK_ESCAPE:
            Highlight(top, -1);
            break;
        case VK_LEFT:
            // Adding count keeps the left step from going negative: with 3 titles, left from 0
            // gives (0 + 3 - 1) % 3 = 2, and right from 2 gives 0.
            Highlight(top, (title + count - 1) % count);
            break;
        case VK_RIGHT:
            Highlight(top, (title + 1) % count);
            break;
        case VK_UP:
        case VK_DOWN:
        case VK_RETURN:
            Open(top, title);
            break;
        default:
            break;
        }
    } else if (message == WM_CHAR || message == WM_SYSCHAR) {
        if (const int popup = MenuPopupFor(*top.dialog.menu, static_cast<char>(key)); popup >= 0) {
            Open(top, popup);
        }
    } else if ((message == WM_SYSKEYDOWN && key == VK_F10) ||
               (message == WM_SYSKEYUP && key == VK_MENU)) {
        Highlight(top, -1);
    }
    // Keys without a meaning here, key releases among them, are taken as well.
    return true;
}

} // namespace kettrix::user
