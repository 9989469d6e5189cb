// Windows of other programs on the same display: found by caption, raised, restored.
#pragma once

#include <string_view>

#include "platform/user/backend.h"

namespace kettrix::fltk {

HWND FindForeign(std::string_view caption);
void ChangeForeign(user::Window& window, user::Change change);
bool IsForeignIconic(const user::Window& window);

} // namespace kettrix::fltk
