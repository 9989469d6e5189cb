// The menu bar from the keyboard, as the original's default window procedure does it.
#include "platform/user/menukeys.h"

#include <string_view>

#include "platform/user/backend.h"
#include "platform/user/cp1252.h"
#include "platform/user/messages.h"

namespace kettrix::user {
namespace {

bool SameLetter(char a, char b) {
    return cp1252::CompareNoCase(std::string_view(&a, 1), std::string_view(&b, 1)) == 0;
}

} // namespace

char AccessLetter(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                return text[i + 1];
            }
            ++i;
        }
    }
    return 0;
}

int MenuPopupFor(const res::MenuTemplate& menu, char letter) {
    std::vector<std::string> popups;
    for (const res::MenuItem& item : menu.items) {
        const std::string name = cp1252::FromUtf8(item.popup);
        if (popups.empty() || popups.back() != name) {
            popups.push_back(name);
        }
    }
    const char wanted = static_cast<char>(letter);
    for (std::size_t i = 0; i < popups.size(); ++i) {
        if (const char access = AccessLetter(popups[i]); access && SameLetter(access, wanted)) {
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < popups.size(); ++i) {
        if (!AccessLetter(popups[i]) && !popups[i].empty() && SameLetter(popups[i][0], wanted)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool HandleMenuKey(Window& window, UINT message, WPARAM key) {
    Window& top = *TopLevelOf(window);
    if (!top.dialog.menu) {
        return false;
    }
    int popup = -1;
    if (message == WM_SYSCHAR) {
        popup = MenuPopupFor(*top.dialog.menu, static_cast<char>(key));
    } else if ((message == WM_SYSKEYDOWN && key == VK_F10) ||
               (message == WM_SYSKEYUP && key == VK_MENU)) {
        popup = 0;
    }
    if (popup < 0) {
        return false;
    }
    Current().OpenMenu(top, popup);
    return true;
}

} // namespace kettrix::user
