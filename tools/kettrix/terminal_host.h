// The engine's run interface on a terminal: the progress as one live line of counts on standard
// error when it is a terminal (folders, modules found, modules analysed of the total), or one
// plain line per phase and drive otherwise, or nothing when quiet; Ctrl-C as the cancel
// request; the engine's messages in English.
#pragma once

#include <chrono>
#include <csignal>
#include <string>

#include "engine/runhost.h"
#include "linkdb/hyperlinklist.h"

namespace kettrix::tool {

class TerminalHost : public CRunHost {
public:
    // The directories that start-up set; Ctrl-C is caught while the host exists.
    // The counts of modules found and still to analyse come from list when it is given.
    explicit TerminalHost(const char* command, const CHyperLinkList* list = nullptr,
                          bool quiet = false);
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    const CRunDirs& Dirs() const override { return m_dirs; }
    void BeginRun() override;
    void ShowPhase(UINT stringId) override;
    void ShowDetail(LPCSTR detail) override;
    void ShowDetailString(UINT stringId) override;
    void ShowCounterHeading() override {}
    void ShowCounter(RunCounter counter, int count) override;
    void Pump() override {}
    BOOL CancelRequested() const override;
    void ClearCancel() override;
    void Message(UINT stringId, UINT type, LPCSTR argument) override;
    void EndRun() override;

    // Ctrl-C came, whether or not the run acted on it.
    bool Interrupted() const;

private:
    enum class Stage { None, Reading, Linking, Analysing };
    void Enter(Stage stage);
    void Changed(bool newLine);
    std::string Text() const;
    void EndLiveLine();

    const char* m_command;
    const CHyperLinkList* m_list;
    CRunDirs m_dirs;
    bool m_terminal;
    bool m_quiet;
    bool m_live = false; // a live line stands on the terminal
    std::chrono::steady_clock::time_point m_lastDrawn;
    Stage m_stage = Stage::None;
    char m_drive = 0;
    int m_folders = 0;
    int m_new = 0;
    int m_deleted = 0;
    int m_analysed = 0;
    int m_total = 0;
    int m_before = 0; // records before the scan: the rebuild's scan adds what it finds
    struct sigaction m_previous {};
};

} // namespace kettrix::tool
