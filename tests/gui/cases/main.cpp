// gui_main: the program's own main window on the machine of $KETTRIX_PREFIX; Escape prints what
// the three lists show, then the dialog's result.
#include <cstdio>
#include <string>

#include "app/kettrixapp.h"
#include "app/maindialog.h"
#include "linkdb/hyperlinklist.h"
#include "res/resource.h"
#include "tests/gui/cases/gui_case.h"

namespace {

void SayList(const char* name, CListBox& list) {
    std::string line = name;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        line += (i ? " | " : " ") + kettrix::cp1252::ToUtf8(static_cast<LPCSTR>(text));
    }
    gui_case::Say(line.c_str());
}

class CWatchedMainDialog : public CMainDialog {
protected:
    BOOL OnInitDialog() override {
        const BOOL result = CMainDialog::OnInitDialog();
        gui_case::Ready(m_hWnd, IDC_FILES);
        return result;
    }
    void OnCancel() override {
        std::printf("selected %d of %d\n", m_lbFiles.GetCurSel(), m_lbFiles.GetCount());
        SayList("files:", m_lbFiles);
        SayList("used by:", m_lbUsedBy);
        SayList("uses:", m_lbUses);
        CMainDialog::OnCancel();
    }
};

} // namespace

// As the program's start does it, less the single-instance test: the program-wide objects, then
// the main window, modal.
int main() {
    gui_case::StartApplication();
    theApp.InitPaths();
    CWatchedMainDialog dialog;
    g_pMainDialog = &dialog;
    const int result = dialog.DoModal();
    g_pMainDialog = nullptr;
    delete g_pHyperLinks;
    g_pHyperLinks = nullptr;
    std::printf("result %d\n", result);
    return 0;
}
