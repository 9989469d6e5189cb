// gui_asking: the main window asking a question in its pop-up; prints the answer.
#include <cstdio>

#include "res/resource.h"
#include "tests/gui/cases/gui_case.h"

int main() {
    gui_case::StartWithDialogFont();
    gui_case::CShownMainDialog main;
    gui_case::ShowMainWindow(main);
    MessageBeep(MB_ICONQUESTION);
    const int answer = AfxMessageBox(IDS_LISTMISSING, MB_YESNO | MB_ICONQUESTION);
    std::printf("answer %d\n", answer);
    main.DestroyWindow();
    return 0;
}
