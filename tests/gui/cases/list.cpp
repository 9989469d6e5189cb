// gui_list <count>: the main window's file list with <count> modules, the size of the largest
// list the program keeps; Escape prints its selection and its top row.
#include <cstdio>
#include <cstdlib>

#include "app/extenttracker.h"
#include "res/resource.h"
#include "tests/gui/cases/gui_case.h"

namespace {

class CLongListDialog : public gui_case::CShownMainDialog {
public:
    explicit CLongListDialog(int count) : m_count(count) {}

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CShownMainDialog::OnInitDialog();
        m_lbFiles.ResetContent();
        for (int i = 0; i < m_count; ++i) {
            char path[32];
            std::snprintf(path, sizeof path, "C:\\MODULE\\M%05d.DLL", i);
            AddItemWidth(m_lbFiles, path);
            m_lbFiles.AddString(path);
        }
        m_lbFiles.SetCurSel(0);
        gui_case::Ready(m_hWnd, IDC_FILES);
        return result;
    }
    void OnCancel() override {
        std::printf("selected %d top %d of %d\n", m_lbFiles.GetCurSel(),
                    static_cast<int>(m_lbFiles.SendMessage(LB_GETTOPINDEX)), m_lbFiles.GetCount());
        std::fflush(stdout);
        EndDialog(IDCANCEL);
    }

private:
    int m_count;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_list <count>\n");
        return 2;
    }
    gui_case::StartWithDialogFont();
    CLongListDialog dialog(std::atoi(argv[1]));
    dialog.DoModal();
    return 0;
}
