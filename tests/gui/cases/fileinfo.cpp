// gui_fileinfo: "Datei Informationen" over the main window; prints the way it ended.
#include <cstdio>

#include "app/fileinfodialog.h"
#include "tests/gui/cases/gui_case.h"

int main() {
    gui_case::StartWithDialogFont();
    gui_case::CShownMainDialog main;
    gui_case::ShowMainWindow(main);
    CFileInfoDialog info(nullptr);
    info.m_strModuleName = "COMMDLG";
    info.m_strDescription = gui_case::kLongDescription;
    std::printf("result %d\n", info.DoModal());
    main.DestroyWindow();
    return 0;
}
