// gui_help: the help viewer with the machine's KETTSCAN.HLP, shown until the test ends it.
#include "tests/gui/cases/gui_case.h"

int main() {
    gui_case::StartApplication();
    if (!WinHelp(nullptr, "C:\\KETTRIX\\KETTSCAN.HLP", HELP_CONTENTS, 0)) {
        gui_case::Say("no help file");
        return 1;
    }
    gui_case::Say("ready 0 0 0");
    gui_case::RunUntil(20, [] { return false; });
    return 0;
}
