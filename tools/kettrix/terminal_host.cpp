// A run's progress on the terminal and Ctrl-C as its cancel request.
#include "tools/kettrix/terminal_host.h"

#include <cstdio>
#include <unistd.h>

#include "app/globals.h"
#include "res/resource.h"
#include "tools/kettrix/ansi_text.h"

namespace kettrix::tool {
namespace {

volatile std::sig_atomic_t s_interrupted = 0;
volatile std::sig_atomic_t s_cancel = 0;

// The first Ctrl-C asks the run to stop at its next check; a second one ends the process at
// once (a save in progress replaces the file only when complete).
void OnInterrupt(int nSignal) {
    if (s_interrupted) {
        std::signal(nSignal, SIG_DFL);
        std::raise(nSignal);
    }
    s_interrupted = 1;
    s_cancel = 1;
}

std::string LoadedText(UINT nStringID) {
    CString strText;
    AfxLoadString(nStringID, strText);
    return AnsiToUtf8(strText.View());
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

} // namespace

TerminalHost::TerminalHost(const char* command)
    : m_command(command), m_terminal(isatty(STDERR_FILENO) != 0) {
    m_dirs.strProgramDir = g_strProgramDir;
    m_dirs.strSystemDir = g_strSystemDir;
    m_dirs.strWindowsDir = g_strWindowsDir;
    s_interrupted = 0;
    s_cancel = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigaction(SIGINT, &action, &m_previous);
}

TerminalHost::~TerminalHost() {
    EndLiveLine();
    sigaction(SIGINT, &m_previous, nullptr);
}

void TerminalHost::BeginRun() {
    m_lines = {};
}

void TerminalHost::ShowPhase(UINT nStringID) {
    Show(kPhase, LoadedText(nStringID));
}

void TerminalHost::ShowDetail(LPCSTR pszText) {
    Show(kDetail, AnsiToUtf8(pszText));
}

void TerminalHost::ShowDetailString(UINT nStringID) {
    Show(kDetail, LoadedText(nStringID));
}

void TerminalHost::ShowCounter(RunCounter counter, int nCount) {
    const bool bNew = counter == RunCounter::NewFiles;
    Show(bNew ? kNew : kDeleted,
         LoadedText(bNew ? IDS_NEWFILES : IDS_DELETEDFILES) + std::to_string(nCount));
}

BOOL TerminalHost::CancelRequested() const {
    return s_cancel != 0;
}

void TerminalHost::ClearCancel() {
    s_cancel = 0;
}

bool TerminalHost::Interrupted() const {
    return s_interrupted != 0;
}

void TerminalHost::Message(UINT nStringID, UINT /*nType*/, LPCSTR pszArgument) {
    EndLiveLine();
    switch (nStringID) {
    case IDS_NOMEMORY:
        std::fprintf(stderr, "kettrix %s: not enough memory for the work buffer\n", m_command);
        return;
    case IDS_RECORDLIMIT:
        std::fprintf(stderr, "kettrix %s: the list holds at most %s modules\n", m_command,
                     pszArgument ? pszArgument : "");
        return;
    case IDS_SAVEFAILED:
        return; // the outcome tells why, in English (ReportOutcome)
    case IDS_MODULENOMEMORY:
        std::fprintf(stderr,
                     "kettrix %s: warning: not enough memory to read %s; it was not analysed\n",
                     m_command, pszArgument ? pszArgument : "");
        return;
    default: {
        // The program's own text, with its %1 filled in as the message box would show it.
        CString strText;
        AfxFormatString1(strText, nStringID, pszArgument ? pszArgument : "");
        std::fprintf(stderr, "kettrix %s: %s\n", m_command, AnsiToUtf8(strText.View()).c_str());
    }
    }
}

void TerminalHost::EndRun() {
    EndLiveLine();
}

void TerminalHost::Show(Line line, std::string text) {
    if (m_lines[line] == text) {
        return;
    }
    m_lines[line] = std::move(text);
    if (m_terminal) {
        Draw();
        m_live = true;
    } else if (!Blank(m_lines[line])) {
        std::fprintf(stderr, "%s\n", m_lines[line].c_str());
    }
}

void TerminalHost::Draw() const {
    std::string line = m_lines[kPhase];
    for (std::size_t i = kDetail; i < kLines; ++i) {
        if (!Blank(m_lines[i])) {
            line += "  " + m_lines[i];
        }
    }
    std::fprintf(stderr, "\r\033[K%s", line.substr(0, 200).c_str());
    std::fflush(stderr);
}

void TerminalHost::EndLiveLine() {
    if (m_terminal && m_live) {
        std::fprintf(stderr, "\r\033[K");
    }
    m_live = false;
}

} // namespace kettrix::tool
