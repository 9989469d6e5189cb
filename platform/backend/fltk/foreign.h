// Windows of other programs on the same display: found by caption, raised, restored.
#pragma once

#include <string_view>

#include "platform/window/backend.h"

namespace kettrix::fltk {

HWND FindForeign(std::string_view caption);
// The shown window its program keeps above this one (a message box, an owned dialog), or null.
HWND ForeignPopupOf(const user::Window& window);
void ChangeForeign(user::Window& window, user::Change change);
bool IsForeignIconic(const user::Window& window);

} // namespace kettrix::fltk
