// The dialog manager's keyboard: focus moves between the tab stops of a dialog.
#pragma once

#include "platform/window/windowtree.h"

namespace kettrix::user {

// The first control that takes the focus by Tab (tab stop, visible, enabled), or null.
HWND FirstTabStop(const Window& dialog);

} // namespace kettrix::user
