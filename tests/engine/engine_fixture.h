// A temporary machine with the program's resources and globals set up as at start-up, a list,
// and a way to click "Abbruch" at a chosen change of the progress dialog's detail line.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/globals.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "tests/support/environment_scope.h"
#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"

// The runs as the program starts them: the progress dialog, the pump, "Abbruch" as g_bAbort,
// message boxes, the directories that start-up set.
CRunOutcome Rebuild(CHyperLinkList& list);
CRunOutcome Update(CHyperLinkList& list);
CRunOutcome RemoveModule(CHyperLinkList& list, LPCSTR pszPath, BOOL bSave);
using ProgramRun = CRunOutcome (*)(CHyperLinkList&);
inline constexpr ProgramRun kProgramRebuild = Rebuild;
inline constexpr ProgramRun kProgramUpdate = Update;

// KETTRIX_JOBS as a test sets it (nullptr: not set) until the scope ends, then as it was.
class JobsScope : public EnvironmentScope {
public:
    explicit JobsScope(const char* pszJobs) : EnvironmentScope("KETTRIX_JOBS", pszJobs) {}
};

struct RecordView {
    int nStatus;
    std::set<std::string> uses; // by path
    std::set<std::string> usedBy;
    bool operator==(const RecordView&) const = default;
};
// Every record that is not a free slot, by path.
using ListView = std::map<std::string, RecordView>;

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // An NE module importing the given modules, with text embedded in its data.
    void WriteModule(char drive, const std::string& relative,
                     std::initializer_list<const char*> imports = {}, const std::string& data = {});
    std::filesystem::path HostFile() const; // of HYPERLINK.HYP
    std::string FileBytes() const;          // HYPERLINK.HYP, empty when missing
    void WriteFileBytes(const std::string& bytes);

    static ListView View(const CHyperLinkList& list);
    ListView FileView() const;                    // what HYPERLINK.HYP loads as
    std::vector<std::string> RecordPaths() const; // m_list in position order

    // Clicks "Abbruch" when the detail line changes for the nth time in a run (0: never).
    void CancelAtDetailChange(int n);
    int DetailChanges() const { return m_nDetailChanges; }
    // Whether the main window (when there is one) was found enabled at a detail change.
    bool m_bMainEnabledDuringRun = false;

    // The last text of each line of the progress dialog, kept after the dialog is gone, and a
    // hook called at every change of a line.
    std::map<int, std::string> m_lines;
    std::function<void(int nID, const std::string& text)> m_onLine;

    kettrix::testing::TempMachine m_machine;
    CHyperLinkList m_list{CHyperLinkList::EmptyList{}};

private:
    void OnText(HWND hWnd);

    int m_nCancelAt = 0;
    int m_nDetailChanges = 0;
};
