// The menu bar from the keyboard: Alt with a letter opens the popup it names, Alt alone and
// F10 open the first one.
#pragma once

#include <string_view>

#include "platform/user/resource.h"
#include "platform/user/windowtree.h"

namespace kettrix::user {

// The letter after a single '&' ("&&" is a plain '&'), or 0.
char AccessLetter(std::string_view text);
// The popup (0-based) that Alt with `letter` opens: the one whose '&' marks the letter, else
// the first whose name starts with it; -1 when none does.
int MenuPopupFor(const res::MenuTemplate& menu, char letter);
// Opens the menu of the window's top level for a key message; false when it is not a menu key
// or the window has no menu.
bool HandleMenuKey(Window& window, UINT message, WPARAM key);

} // namespace kettrix::user
