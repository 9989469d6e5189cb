// The engine on its own, through the run interface: what each run tells its host, in order, and
// the outcome it returns on every way out.
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "platform/kernel/localmem_control.h"
#include "res/resource.h"
#include "tests/support/recording_host.h"

namespace {

using kettrix::testing::RecordingHost;
using ::testing::ElementsAre;
using EngineRun = CRunOutcome (*)(CHyperLinkList&, CRunHost&);
// The tests that loop over this table demand the same outcome and the same cleanup from a full
// rebuild and from an update.
constexpr EngineRun kRuns[] = {Rebuild, Update};

// Each test starts with two modules on C:, APP.EXE importing LIB, so a complete list holds two
// records and one link. The exact call sequences and record counts below depend on this tree.
class OutcomeTest : public EngineTest {
protected:
    void SetUp() override {
        WriteModule('C', "APP/APP.EXE", {"LIB"});
        WriteModule('C', "APP/LIB.DLL");
    }
    // The calls come in by value, so the host's own recording stays whole for later checks. Every
    // call equal to the given text goes, and the rest keep their order.
    static std::vector<std::string> Without(std::vector<std::string> calls,
                                            const std::string& call) {
        calls.erase(std::remove(calls.begin(), calls.end(), call), calls.end());
        return calls;
    }
};

TEST_F(OutcomeTest, RebuildShowsItsLinesInOrderAndCompletes) {
    RecordingHost host;
    const CRunOutcome outcome = Rebuild(m_list, host);
    EXPECT_EQ(outcome.result, RunResult::Completed);
    EXPECT_EQ(outcome.failure, RunFailure::None);
    EXPECT_TRUE(outcome.bSaved);
    // C: to Z: makes 24 letters, so the phase line comes even for letters without a drive. The
    // count is checked here and the lines are then filtered out, which leaves a sequence short
    // enough to compare exactly.
    EXPECT_EQ(outcome.nLeftOut, 0);
    // The phase line before every drive from C: to Z:, then the analysis.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "phase 10"), 24);
    EXPECT_THAT(Without(host.calls, "phase 10"),
                ElementsAre("begin", "detail C:\\APP\\", "detail C:\\KETTRIX\\",
                            "detail C:\\WINDOWS\\", "detail C:\\WINDOWS\\SYSTEM\\", "phase 13",
                            "detail C:\\APP\\APP.EXE", "detail C:\\APP\\LIB.DLL", "end"));
    EXPECT_GT(host.nPumps, 0);
    EXPECT_EQ(FileView(), View(m_list));
    EXPECT_EQ(FileView().at("C:\\APP\\APP.EXE").uses, std::set<std::string>{"C:\\APP\\LIB.DLL"});
}

TEST_F(OutcomeTest, UpdateShowsItsCountersAndCompletes) {
    RecordingHost first;
    ASSERT_EQ(Rebuild(m_list, first).result, RunResult::Completed);
    // One module added and one removed give each counter a single step from 0 to 1. LIB.DLL stays
    // as it was, so NEW.EXE is the only module whose analysis shows a detail line.
    WriteModule('C', "APP/NEW.EXE", {"LIB"});
    std::filesystem::remove(m_machine.Host('C', "APP/APP.EXE"));
    RecordingHost host;
    const CRunOutcome outcome = Update(m_list, host);
    EXPECT_EQ(outcome.result, RunResult::Completed);
    EXPECT_TRUE(outcome.bSaved);
    EXPECT_THAT(host.calls,
                ElementsAre("begin", "phase 10", "counters", "new 0", "deleted 0",
                            "detail C:\\APP\\", "detail C:\\KETTRIX\\", "detail C:\\WINDOWS\\",
                            "detail C:\\WINDOWS\\SYSTEM\\", "detail 14", "deleted 1", "new 1",
                            "detail C:\\APP\\NEW.EXE", "end"));
}

TEST_F(OutcomeTest, CancelDuringTheAnalysisIsClearedAndKeepsTheFile) {
    RecordingHost first;
    ASSERT_EQ(Rebuild(m_list, first).result, RunResult::Completed);
    const std::string strSaved = FileBytes();
    RecordingHost host;
    // The request is raised from inside the run, when the analysis names its first module. By then
    // the folder walk is over, so the cancel meets a list that is already partly rebuilt.
    host.onCall = [&host](const std::string& call) {
        if (call == "detail C:\\APP\\APP.EXE") {
            host.bCancel = TRUE;
        }
    };
    const CRunOutcome outcome = Rebuild(m_list, host);
    EXPECT_EQ(outcome.result, RunResult::Cancelled);
    EXPECT_FALSE(outcome.bSaved);
    EXPECT_FALSE(host.bCancel);
    EXPECT_EQ(host.calls.back(), "end");
    EXPECT_EQ(FileBytes(), strSaved);
    // The list in memory must match the file again after the cancel, not stay half built.
    EXPECT_EQ(View(m_list), FileView());
}

TEST_F(OutcomeTest, ARequestBeforeTheRunStopsItAtItsFirstCheck) {
    for (const EngineRun run : kRuns) {
        RecordingHost host;
        // The run itself must reset the flag, or a request already answered would also stop the
        // next run on the same host.
        host.bCancel = TRUE;
        EXPECT_EQ(run(m_list, host).result, RunResult::Cancelled);
        EXPECT_FALSE(host.bCancel);
    }
    // Nothing was saved earlier in this test, so a list file here could only come from one of the
    // cancelled runs.
    EXPECT_FALSE(std::filesystem::exists(HostFile()));
}

TEST_F(OutcomeTest, NoWorkBufferFailsWithMessage1AndKeepsTheFile) {
    RecordingHost first;
    ASSERT_EQ(Rebuild(m_list, first).result, RunResult::Completed);
    const std::string strSaved = FileBytes();
    for (const EngineRun run : kRuns) {
        RecordingHost host;
        // Allocation failure is switched on only once the run shows its first phase line, so it
        // strikes inside the run and not in the test's own setup.
        host.onCall = [](const std::string& call) {
            if (call == "phase 10") {
                kettrix::localmem::FailAfter(0);
            }
        };
        const CRunOutcome outcome = run(m_list, host);
        // The failure setting lives outside the host, so it is reset before the checks and before
        // the next run, which would otherwise start with it still active.
        kettrix::localmem::ResetFailures();
        EXPECT_EQ(outcome.result, RunResult::Failed);
        EXPECT_EQ(outcome.failure, RunFailure::NoWorkBuffer);
        // MB_OK is 0 and MB_ICONSTOP is 16, so the recorded call ends in " 16" after the message's
        // number.
        EXPECT_NE(std::find(host.calls.begin(), host.calls.end(),
                            "message " + std::to_string(IDS_NOMEMORY) + " " +
                                std::to_string(MB_OK | MB_ICONSTOP)),
                  host.calls.end());
        EXPECT_EQ(host.calls.back(), "end");
        EXPECT_EQ(FileBytes(), strSaved);
    }
}

TEST_F(OutcomeTest, ASaveThatFailsIsAFailedRun) {
    // The host names a folder that the test tree does not have, so scan and analysis succeed and
    // only the save fails.
    RecordingHost host("C:\\NOWHERE\\");
    const CRunOutcome outcome = Rebuild(m_list, host);
    EXPECT_EQ(outcome.result, RunResult::Failed);
    EXPECT_EQ(outcome.failure, RunFailure::SaveFailed);
    EXPECT_FALSE(outcome.bSaved);
    // A failed save does not cost the result: both records stay in memory.
    EXPECT_EQ(m_list.m_arRecords.GetSize(), 2);
}

TEST_F(OutcomeTest, RemovalSavesWhenAskedAndFailsForAPathNotInTheList) {
    RecordingHost host;
    ASSERT_EQ(Rebuild(m_list, host).result, RunResult::Completed);
    // With FALSE the record leaves only the list in memory, so the file still names LIB.DLL.
    const CRunOutcome kept = RemoveModule(m_list, "C:\\APP\\LIB.DLL", FALSE, host);
    EXPECT_EQ(kept.result, RunResult::Completed);
    EXPECT_FALSE(kept.bSaved);
    EXPECT_EQ(FileView().count("C:\\APP\\LIB.DLL"), 1u);
    const CRunOutcome saved = RemoveModule(m_list, "C:\\APP\\APP.EXE", TRUE, host);
    EXPECT_TRUE(saved.bSaved);
    // The save writes the whole list, so the earlier unsaved removal of LIB.DLL reaches the file
    // together with this one and nothing remains.
    EXPECT_TRUE(FileView().empty());
    // The same path a second time is no longer in the list, which counts as a failure and not as a
    // removal with nothing to do.
    const CRunOutcome missing = RemoveModule(m_list, "C:\\APP\\APP.EXE", TRUE, host);
    EXPECT_EQ(missing.result, RunResult::Failed);
    EXPECT_EQ(missing.failure, RunFailure::NotInList);
}

} // namespace
