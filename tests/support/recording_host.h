// A run host that records what a run tells it, answers "cancel?" as a test decides, and shows
// nothing: the engine on its own, without the program's windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/runhost.h"

namespace kettrix::testing {

class RecordingHost : public CRunHost {
public:
    explicit RecordingHost(const char* pszProgramDir = "C:\\KETTRIX\\",
                           const char* pszWindowsDir = "C:\\WINDOWS\\",
                           const char* pszSystemDir = "C:\\WINDOWS\\SYSTEM\\") {
        m_dirs.strProgramDir = pszProgramDir;
        m_dirs.strWindowsDir = pszWindowsDir;
        m_dirs.strSystemDir = pszSystemDir;
    }

    const CRunDirs& Dirs() const override { return m_dirs; }
    void BeginRun() override { Note("begin"); }
    void ShowPhase(UINT nStringID) override { Note("phase " + std::to_string(nStringID)); }
    void ShowDetail(LPCSTR pszText) override { Note(std::string("detail ") + pszText); }
    void ShowDetailString(UINT nStringID) override { Note("detail " + std::to_string(nStringID)); }
    void ShowCounterHeading() override { Note("counters"); }
    void ShowCounter(RunCounter counter, int nCount) override {
        Note((counter == RunCounter::NewFiles ? "new " : "deleted ") + std::to_string(nCount));
    }
    void Pump() override {
        ++nPumps;
        if (onPump) {
            onPump();
        }
    }
    BOOL CancelRequested() const override { return bCancel; }
    void ClearCancel() override {
        bCancel = FALSE;
        Note("cancel cleared");
    }
    void Message(UINT nStringID, UINT nType, LPCSTR pszArgument) override {
        Note("message " + std::to_string(nStringID) + " " + std::to_string(nType) +
             (pszArgument ? std::string(" ") + pszArgument : std::string()));
    }
    void EndRun() override { Note("end"); }

    // Every call but the pumps, in order.
    std::vector<std::string> calls;
    int nPumps = 0;
    BOOL bCancel = FALSE;
    // Called at every pump and every recorded call, with the call.
    std::function<void()> onPump;
    std::function<void(const std::string&)> onCall;

private:
    void Note(std::string call) {
        calls.push_back(std::move(call));
        if (onCall) {
            onCall(calls.back());
        }
    }

    CRunDirs m_dirs;
};

} // namespace kettrix::testing
