// A headless backend that also reports every change of a window's text, for the command-line
// tool's progress line and for tests that act at a chosen moment of a long run.
#pragma once

#include <functional>

#include "platform/window/handles.h"

namespace kettrix::headless {

// Installs a fresh headless backend (the functions of headless.h apply to it) that calls
// onText after each change of a window's text.
void InstallObserved(std::function<void(HWND)> onText);

} // namespace kettrix::headless
