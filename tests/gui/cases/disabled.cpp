// gui_disabled: the main window is deaf to clicks while disabled and hears them once enabled;
// the exit code says whether both held.
#include "res/resource.h"
#include "tests/gui/cases/gui_case.h"

using gui_case::RunUntil;
using gui_case::Say;

int main() {
    gui_case::StartWithDialogFont();
    gui_case::CShownMainDialog main;
    main.Create(IDD_MAIN);
    main.EnableWindow(FALSE);
    gui_case::Ready(main.m_hWnd, IDC_DELETE);
    RunUntil(3, [] { return false; });
    if (main.clicks != 0) {
        Say("clicked while disabled");
        return 1;
    }
    main.EnableWindow(TRUE);
    Say("enabled");
    const bool clicked = RunUntil(15, [&] { return main.clicks > 0; });
    Say(clicked ? "clicked while enabled" : "no click while enabled");
    main.DestroyWindow();
    return clicked ? 0 : 1;
}
