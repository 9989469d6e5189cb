// gui_bringforward <caption>: what a second start does with the first's window, through the
// program's own code; what it saw is printed first.
#include <cstdio>

#include "app/kettrixapp.h"
#include "tests/gui/cases/gui_case.h"

using gui_case::Say;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_bringforward <caption>\n");
        return 2;
    }
    gui_case::StartWithDialogFont();
    const char* caption = argv[1];
    if (const HWND hwnd = FindWindow(nullptr, caption)) {
        Say(IsIconic(hwnd) ? "iconic" : "shown");
        Say(GetLastActivePopup(hwnd) != hwnd ? "popup" : "no popup");
    }
    if (!BringRunningInstanceForward(caption)) {
        Say("not found");
        return 1;
    }
    Say("found");
    return 0;
}
