// gui_abort: the progress dialog during a pumped loop; a click on "Abbruch" sets the cancel flag,
// and the exit code says whether it did.
#include <chrono>
#include <thread>

#include "app/pump.h"
#include "app/waitdialog.h"
#include "res/resource.h"
#include "tests/gui/cases/gui_case.h"

int main() {
    gui_case::StartWithDialogFont();
    auto* wait = new CWaitDialog;
    wait->Create(IDD_WAIT);
    wait->m_ctlPhase.SetWindowText("Dateien werden eingelesen...");
    gui_case::Ready(wait->m_hWnd, IDC_ABORT);
    // The engine's shape: work in small steps, pump between them, poll the flag.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!g_bAbort && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        PumpMessages();
    }
    wait->DestroyWindow();
    gui_case::Say(g_bAbort ? "aborted" : "not aborted");
    return g_bAbort ? 0 : 1;
}
