// The menu bar from the keyboard: Alt with a letter opens the popup it names; Alt alone and F10
// highlight the first title (menu mode), where the cursor keys, Return and the letters work
// and Escape leaves; Escape in a popup returns to its highlighted title.
#pragma once

#include <string_view>

#include "platform/window/resource.h"
#include "platform/window/windowtree.h"

namespace kettrix::user {

// The letter after a single '&' ("&&" is a plain '&'), or 0.
char AccessLetter(std::string_view text);
// The popup (0-based) that Alt with `letter` opens: the one whose '&' marks the letter, else
// the first whose name starts with it; -1 when none does.
int MenuPopupFor(const res::MenuTemplate& menu, char letter);
// Acts on a system key (WM_SYSCHAR, WM_SYSKEYDOWN, WM_SYSKEYUP) for the window's top level:
// the menu bar's keys, and Alt+Space and Alt+F4 of the system menu; false when it is none.
bool HandleMenuKey(Window& window, UINT message, WPARAM key);
// In menu mode every key is the bar's, so none reaches the dialog; other input leaves the
// mode and goes on. True when the message was taken.
bool MenuModeTakes(Window& window, UINT message, WPARAM key);
// The highlighted title in menu mode of this top-level window, or -1.
int MenuModeTitle(const Window& topLevel);

} // namespace kettrix::user
