// The program's start-up and a run's progress for the engine commands.
#include "tools/kettrix/engine_session.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "app/pump.h"
#include "app/resources.h"
#include "app/startdirs.h"
#include "engine/systemdirs.h"
#include "linkdb/hyperlinklist.h"
#include "linkdb/listlock.h"
#include "linkdb/programdir.h"
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/observer.h"
#include "platform/machine/machine.h"
#include "res/resource.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"

namespace kettrix::tool {
namespace {

volatile std::sig_atomic_t s_interrupted = 0;

// The first Ctrl-C asks the run to stop at its next check; a second one ends the process at
// once (a save in progress replaces the file only when complete).
void OnInterrupt(int nSignal) {
    if (s_interrupted) {
        std::signal(nSignal, SIG_DFL);
        std::raise(nSignal);
    }
    s_interrupted = 1;
}

// The dialog's lines while a run goes on, drawn as one line on a terminal or printed one by
// one otherwise; "Abbruch" clicked when Ctrl-C came.
class ProgressLine {
public:
    ProgressLine() : m_terminal(isatty(STDERR_FILENO) != 0) {}

    void OnText(HWND hWnd) {
        const HWND hDlg = GetParent(hWnd);
        if (!hDlg || !GetDlgItem(hDlg, IDC_ABORT)) {
            return;
        }
        if (s_interrupted && !m_clicked) {
            m_clicked = kettrix::headless::Click(GetDlgItem(hDlg, IDC_ABORT)) != FALSE;
        }
        const int nID = GetDlgCtrlID(hWnd);
        if (nID != IDC_PHASE && nID != IDC_DETAIL && nID != IDC_NOTE2 && nID != IDC_NOTE3) {
            return;
        }
        char szText[MAX_DOS_PATH];
        GetWindowText(hWnd, szText, sizeof szText);
        std::string text = AnsiToUtf8(szText);
        std::string& line = m_lines[nID == IDC_PHASE    ? 0
                                    : nID == IDC_DETAIL ? 1
                                    : nID == IDC_NOTE2  ? 2
                                                        : 3];
        if (line == text) {
            return;
        }
        line = text;
        if (m_terminal) {
            Draw();
        } else if (text.find_first_not_of(' ') != std::string::npos) {
            std::fprintf(stderr, "%s\n", text.c_str());
        }
    }

    void Finish() const {
        if (m_terminal) {
            std::fprintf(stderr, "\r\033[K");
        }
    }

    bool Clicked() const { return m_clicked; }

private:
    void Draw() const {
        std::string line = m_lines[0];
        for (std::size_t i = 1; i < 4; ++i) {
            if (m_lines[i].find_first_not_of(' ') != std::string::npos) {
                line += "  " + m_lines[i];
            }
        }
        std::fprintf(stderr, "\r\033[K%s", line.substr(0, 200).c_str());
        std::fflush(stderr);
    }

    bool m_terminal;
    bool m_clicked = false;
    std::string m_lines[4];
};

ProgressLine* s_pProgress = nullptr;

// Which HYPERLINK.HYP is there: a save replaces the file, so its inode and time change.
std::optional<std::pair<ino_t, std::int64_t>> FileStamp() {
    const auto host = kettrix::machine::Current()
                          .Locate(std::string(g_strProgramDir) + "HYPERLINK.HYP", true)
                          .host;
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return std::make_pair(st.st_ino, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                                         st.st_mtim.tv_nsec);
}

} // namespace

bool StartProgram(const char* command) {
    if (!BootMachine()) {
        return false;
    }
    kettrix::headless::InstallObserved([](HWND hWnd) {
        if (s_pProgress) {
            s_pProgress->OnText(hWnd);
        }
    });
    AfxSetResourceHandle(kettrix::res::InstanceOf(KettscanResources()));
    // Message boxes go to standard error; the default button answers them.
    kettrix::headless::SetResponder([command](const kettrix::user::MessageBoxRequest& request) {
        std::fprintf(stderr, "\nkettrix %s: %s\n", command, AnsiToUtf8(request.text).c_str());
        return (request.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    });

    char szPath[MAX_DOS_PATH];
    GetModuleFileName(nullptr, szPath, sizeof szPath);
    InitDirectories(szPath);
    g_bAbort = 0;
    return true;
}

int RunWithProgress(const char* command, CHyperLinkList& list,
                    const std::function<void(CHyperLinkList&)>& run) {
    ProgressLine progress;
    s_pProgress = &progress;
    s_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    struct sigaction previous {};
    sigaction(SIGINT, &action, &previous);
    kettrix::headless::ClearEvents();
    const auto stampBefore = FileStamp();
    const auto start = std::chrono::steady_clock::now();

    run(list);

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sigaction(SIGINT, &previous, nullptr);
    s_pProgress = nullptr;
    progress.Finish();

    // A click that the run acted on cleared the flag, and a cancelled run writes nothing.
    if (progress.Clicked() && g_bAbort == 0 && FileStamp() == stampBefore) {
        std::fprintf(stderr, "kettrix %s: cancelled; HYPERLINK.HYP is unchanged\n", command);
        return kExitCancelled;
    }
    if (progress.Clicked()) {
        std::fprintf(stderr, "kettrix %s: Abbruch came after the run's last check; it completed\n",
                     command);
        g_bAbort = 0;
    }
    for (const auto& event : kettrix::headless::Events()) {
        if (event.kind == kettrix::headless::Event::Kind::MessageBox &&
            (event.type & MB_ICONSTOP)) {
            std::fprintf(stderr, "kettrix %s: failed; HYPERLINK.HYP is unchanged\n", command);
            return kExitFailed;
        }
    }
    if (!FileMatches(list)) {
        std::fprintf(stderr, "kettrix %s: HYPERLINK.HYP could not be written\n", command);
        return kExitFailed;
    }
    const ListCounts counts = CountList(list);
    std::printf("%d modules, %d links, %.2f s\n", counts.nModules, counts.nLinks, seconds);
    return kExitOk;
}

bool LockList(const char* command) {
    // Held for the rest of the command: its load, its change and its save.
    static const CListLock s_lock;
    if (!s_lock.IsLocked()) {
        std::fprintf(stderr, "kettrix %s: another Kettrix is changing the list; try again later\n",
                     command);
        return false;
    }
    return true;
}

ListCounts CountList(const CHyperLinkList& list) {
    ListCounts counts;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        if (!pRecord->m_strPath.IsEmpty()) {
            ++counts.nModules;
            counts.nLinks += pRecord->m_wUses.GetSize();
        }
    }
    return counts;
}

bool FileMatches(const CHyperLinkList& list) {
    CHyperLinkList saved{CHyperLinkList::EmptyList{}};
    if (!saved.Load() || saved.m_arRecords.GetSize() != list.m_arRecords.GetSize() ||
        saved.m_arFreeSlots.GetSize() != list.m_arFreeSlots.GetSize()) {
        return false;
    }
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pA = list.GetRecord(i);
        const CHyperLinkData* pB = saved.GetRecord(i);
        if (!(pA->m_strPath == pB->m_strPath) || pA->m_byStatus != pB->m_byStatus ||
            pA->m_wUses.GetSize() != pB->m_wUses.GetSize() ||
            pA->m_wUsedBy.GetSize() != pB->m_wUsedBy.GetSize()) {
            return false;
        }
    }
    return true;
}

} // namespace kettrix::tool
