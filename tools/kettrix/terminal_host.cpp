// A run's progress on the terminal and Ctrl-C as its cancel request.
#include "tools/kettrix/terminal_host.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include "app/globals.h"
#include "res/resource.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{50};

volatile std::sig_atomic_t s_interrupted = 0;
volatile std::sig_atomic_t s_cancel = 0;

// The first Ctrl-C asks the run to stop at its next check; a second one ends the process at
// once (a save in progress replaces the file only when complete).
void OnInterrupt(int number) {
    if (s_interrupted) {
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
    s_interrupted = 1;
    s_cancel = 1;
}

int CountNew(const CHyperLinkList& list) {
    int count = 0;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        count += list.GetRecord(i)->m_byStatus == RECORD_STATE_NEW;
    }
    return count;
}

} // namespace

TerminalHost::TerminalHost(const char* command, const CHyperLinkList* list, bool quiet)
    : m_command(command), m_list(list), m_dirs(ProgramDirs()),
      m_terminal(isatty(STDERR_FILENO) != 0), m_quiet(quiet) {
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
    m_stage = Stage::None;
    m_drive = 0;
    m_folders = m_new = m_deleted = m_analysed = m_total = 0;
}

void TerminalHost::ShowPhase(UINT stringId) {
    if (stringId == IDS_READINGFILES) {
        Enter(Stage::Reading);
    } else if (stringId == IDS_ANALYSINGFILES) {
        Enter(Stage::Analysing);
    }
}

// A folder while the drives are read, a module while they are analysed.
void TerminalHost::ShowDetail(LPCSTR detail) {
    const std::string_view text = detail;
    if (m_stage == Stage::Reading || (m_stage == Stage::None && text.ends_with('\\'))) {
        m_stage = Stage::Reading;
        ++m_folders;
        const bool newDrive = !text.empty() && text[0] != m_drive;
        m_drive = text.empty() ? m_drive : text[0];
        Changed(newDrive);
        return;
    }
    // The update analyses after it linked, with no phase of its own: the records still new,
    // and the one just analysed, are what it analyses.
    const bool first = m_stage != Stage::Analysing;
    if (first) {
        m_stage = Stage::Analysing;
        m_analysed = 0;
        m_total = m_list ? 1 + CountNew(*m_list) : 0;
    }
    ++m_analysed;
    Changed(first);
}

void TerminalHost::ShowDetailString(UINT stringId) {
    if (stringId == IDS_UPDATINGLINKS) {
        Enter(Stage::Linking);
    }
}

void TerminalHost::ShowCounter(RunCounter counter, int count) {
    (counter == RunCounter::NewFiles ? m_new : m_deleted) = count;
    Changed(false);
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

void TerminalHost::Message(UINT stringId, UINT /*type*/, LPCSTR argument) {
    EndLiveLine();
    switch (stringId) {
    case IDS_NOMEMORY:
        std::fprintf(stderr, "kettrix %s: not enough memory for the work buffer\n", m_command);
        return;
    case IDS_RECORDLIMIT:
        std::fprintf(stderr, "kettrix %s: the list holds at most %s modules\n", m_command,
                     argument ? argument : "");
        return;
    case IDS_SAVEFAILED:
        return; // the outcome tells why, in English (ReportOutcome)
    case IDS_MODULENOMEMORY:
        std::fprintf(stderr,
                     "kettrix %s: warning: not enough memory to read %s; it was not analysed\n",
                     m_command, argument ? argument : "");
        return;
    default: {
        // The program's own text, with its %1 filled in as the message box would show it.
        CString text;
        AfxFormatString1(text, stringId, argument ? argument : "");
        std::fprintf(stderr, "kettrix %s: %s\n", m_command, AnsiToUtf8(text.View()).c_str());
    }
    }
}

void TerminalHost::EndRun() {
    EndLiveLine();
}

void TerminalHost::Enter(Stage stage) {
    if (m_stage == stage) {
        return;
    }
    m_stage = stage;
    m_analysed = 0;
    // The rebuild analyses every record it found; its scan adds them beyond the ones before.
    m_total = stage == Stage::Analysing && m_list ? m_list->m_arRecords.GetSize() : 0;
    m_before = m_list ? m_list->m_arRecords.GetSize() : 0;
    // Reading starts its line with its first drive; the update's linking is told with the
    // analysis after it, when its counts are known.
    Changed(stage == Stage::Analysing);
}

std::string TerminalHost::Text() const {
    const std::string drive = m_drive ? std::string(1, m_drive) + ": " : std::string();
    switch (m_stage) {
    case Stage::Reading: {
        std::string text = "reading " + drive + std::to_string(m_folders) + " folders";
        if (const int found = m_list ? m_list->m_arRecords.GetSize() - m_before : 0; found > 0) {
            text += ", " + std::to_string(found) + " modules found";
        }
        return text;
    }
    case Stage::Linking:
        return "updating links: " + std::to_string(m_new) + " new, " + std::to_string(m_deleted) +
               " deleted";
    case Stage::Analysing: {
        if (m_total <= 0) {
            return "analysing " + std::to_string(m_analysed) + " modules";
        }
        const int share = static_cast<int>(100LL * m_analysed / m_total);
        std::string text = "analysing " + std::to_string(m_analysed) + " of " +
                           std::to_string(m_total) + " modules (" + std::to_string(share) + "%)";
        if (m_new || m_deleted) {
            text +=
                "; " + std::to_string(m_new) + " new, " + std::to_string(m_deleted) + " deleted";
        }
        return text;
    }
    case Stage::None:
        break;
    }
    return {};
}

// The live line follows every change on a terminal; elsewhere a line starts each phase and
// drive, so that a log shows where a run was without a line per folder and module.
void TerminalHost::Changed(bool newLine) {
    if (m_quiet || m_stage == Stage::None) {
        return;
    }
    if (m_terminal) {
        // Redrawn at most every so often, so that a terminal's redraws cost the run nothing
        // to speak of; a new phase or drive at once.
        const auto now = std::chrono::steady_clock::now();
        if (!newLine && m_live && now - m_lastDrawn < kRedrawInterval) {
            return;
        }
        m_lastDrawn = now;
        std::fprintf(stderr, "\r\033[K%s", Text().substr(0, 200).c_str());
        std::fflush(stderr);
        m_live = true;
    } else if (newLine) {
        std::fprintf(stderr, "%s\n", Text().c_str());
    }
}

void TerminalHost::EndLiveLine() {
    if (m_terminal && m_live) {
        std::fprintf(stderr, "\r\033[K");
    }
    m_live = false;
}

} // namespace kettrix::tool
