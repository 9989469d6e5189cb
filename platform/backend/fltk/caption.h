// The caption and frame that a window manager would give a window, drawn by us when none runs:
// the 3.1 title bar with its system-menu box and minimise button, and the system menu itself.
#pragma once

#include <FL/Fl_Window.H>

#include <string>

#include "platform/window/windowtree.h"

namespace kettrix::fltk {

constexpr int kCaptionHeight = 19; // 18 for the bar, 1 for the black line below it

// Whether a window manager runs on the display now (it announces itself on the root window).
bool WindowManagerRuns();
// Tells the window manager what a shown captioned window offers: moving always, Close with a
// system menu, Minimize with a minimise box; no resizing or maximising (the Motif hints).
void AskWindowManagerFor(Fl_Window* shown, DWORD style);
// Fits a shown window, the frame a window manager gives it included, into the screen's work
// area as soon as the window manager tells the frame's size.
void FitIntoWorkArea(Fl_Window* shown);

struct CaptionLook {
    std::string text; // UTF-8
    bool active;
    bool systemMenu;
    bool minimizeBox;
};
// The bar at x, y, w wide and kCaptionHeight high, with the line below it.
void DrawCaption(int x, int y, int w, const CaptionLook& look);
// The system menu below the system-menu box at x, y of the current toolkit window: Close
// posts WM_CLOSE.
void OpenSystemMenu(user::Window& window, int x, int y);

} // namespace kettrix::fltk
