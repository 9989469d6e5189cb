// The engine's run interface on a terminal: the phase, detail and counter lines as one live line
// on standard error when it is a terminal, or one plain line per change otherwise; Ctrl-C as
// the cancel request; the engine's messages in English.
#pragma once

#include <array>
#include <chrono>
#include <csignal>
#include <string>

#include "engine/runhost.h"

namespace kettrix::tool {

class TerminalHost : public CRunHost {
public:
    // The directories that start-up set; Ctrl-C is caught while the host exists.
    explicit TerminalHost(const char* command);
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    const CRunDirs& Dirs() const override { return m_dirs; }
    void BeginRun() override;
    void ShowPhase(UINT nStringID) override;
    void ShowDetail(LPCSTR pszText) override;
    void ShowDetailString(UINT nStringID) override;
    void ShowCounterHeading() override {}
    void ShowCounter(RunCounter counter, int nCount) override;
    void Pump() override {}
    BOOL CancelRequested() const override;
    void ClearCancel() override;
    void Message(UINT nStringID, UINT nType, LPCSTR pszArgument) override;
    void EndRun() override;

    // Ctrl-C came, whether or not the run acted on it.
    bool Interrupted() const;

private:
    enum Line { kPhase, kDetail, kNew, kDeleted, kLines };
    // Takes a line's new text; shows the changes at most every so often, a new phase at once.
    void Show(Line line, std::string text);
    void ShowPending();
    void Draw() const;
    void EndLiveLine();

    const char* m_command;
    CRunDirs m_dirs;
    bool m_terminal;
    bool m_live = false; // a live line stands on the terminal
    std::array<std::string, kLines> m_lines;
    std::array<bool, kLines> m_pending{}; // changed since last shown
    std::chrono::steady_clock::time_point m_lastShown;
    struct sigaction m_previous {};
};

} // namespace kettrix::tool
