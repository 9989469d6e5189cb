// "Abbruch" at every change of the progress dialog's detail line, during the rebuild and the
// update: the list equals the file afterwards, the file's bytes are unchanged, the flag is clear.
#include "tests/engine/engine_fixture.h"

#include "app/globals.h"
#include "app/maindialog.h"
#include "app/pump.h"
#include "platform/backend/headless/headless.h"
#include "res/resource.h"

namespace {

// With one worker, and with several reading ahead of the analysis when the click comes.
class CancelTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    // A saved list of an earlier state of the disk, then a disk on which a run has work to do:
    // a module gone, a new module in a new directory, a new module using an old one.
    void SetUp() override {
        WriteModule('C', "APP/APP.EXE", {"LIB"});
        WriteModule('C', "WINDOWS/SYSTEM/LIB.DLL");
        WriteModule('C', "OLD/OLD.DLL", {"LIB"});
        Rebuild(m_list);
        m_strSaved = FileBytes();
        std::filesystem::remove(m_machine.Host('C', "OLD/OLD.DLL"));
        WriteModule('C', "NEW/NEW.EXE", {"LIB"}, std::string(0x7000, 'x') + " lib.dll");
        WriteModule('C', "NEW/DEEP/TOOL.DLL");
        for (const char* pszName : {"NEW/ONE.DLL", "NEW/TWO.DLL", "NEW/THREE.DLL"}) {
            WriteModule('C', pszName, {"TOOL"}, std::string(0x9000, 'y'));
        }
    }
    // The number of detail changes of an uncancelled run, the file restored afterwards.
    int ChangesOfWholeRun(ProgramRun run) {
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        EXPECT_TRUE(list.Load(g_strProgramDir));
        CancelAtDetailChange(0);
        run(list);
        EXPECT_NE(FileBytes(), m_strSaved);
        WriteFileBytes(m_strSaved);
        return DetailChanges();
    }

    void ExpectEveryCancelLosesNothing(ProgramRun run) {
        const int nChanges = ChangesOfWholeRun(run);
        ASSERT_GT(nChanges, 6);
        const ListView saved = FileView();
        g_pHyperLinks = &m_list;
        CMainDialog main;
        ASSERT_TRUE(main.Create(IDD_MAIN));
        g_pMainDialog = &main;
        // The first change comes while the dialog is being created, before it can be clicked.
        for (int n = 2; n <= nChanges; ++n) {
            CHyperLinkList list{CHyperLinkList::EmptyList{}};
            ASSERT_TRUE(list.Load(g_strProgramDir));
            CancelAtDetailChange(n);
            run(list);
            EXPECT_EQ(g_bAbort, 0) << n;
            EXPECT_EQ(FileBytes(), m_strSaved) << n;
            EXPECT_EQ(View(list), saved) << n;
            EXPECT_EQ(list.m_mapIndex.GetCount(), static_cast<int>(saved.size())) << n;
            EXPECT_TRUE(list.m_mapRefs.IsEmpty()) << n;
            EXPECT_EQ(list.m_pScanBuffer, nullptr) << n;
            EXPECT_EQ(FindWindow(nullptr, "Bitte warten..."), nullptr) << n;
            EXPECT_TRUE(IsWindowEnabled(main.m_hWnd)) << n;
        }
        g_pMainDialog = nullptr;
        main.DestroyWindow();
        g_pHyperLinks = nullptr;
    }

    const JobsScope m_jobs{GetParam()};
    std::string m_strSaved;
};

TEST_P(CancelTest, RebuildLosesNothingWhereverItIsCancelled) {
    ExpectEveryCancelLosesNothing(kProgramRebuild);
}

TEST_P(CancelTest, UpdateLosesNothingWhereverItIsCancelled) {
    ExpectEveryCancelLosesNothing(kProgramUpdate);
}

TEST_P(CancelTest, FlagLeftSetStopsTheNextRunAtItsFirstTest) {
    for (auto run : {kProgramRebuild, kProgramUpdate}) {
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        ASSERT_TRUE(list.Load(g_strProgramDir));
        g_bAbort = 1;
        run(list);
        EXPECT_EQ(g_bAbort, 0);
        EXPECT_EQ(FileBytes(), m_strSaved);
        EXPECT_EQ(View(list), FileView());
    }
}

TEST_P(CancelTest, CancelledRebuildWithoutFileLeavesAnEmptyList) {
    std::filesystem::remove(HostFile());
    CancelAtDetailChange(3);
    Rebuild(m_list);
    EXPECT_EQ(g_bAbort, 0);
    EXPECT_EQ(m_list.m_arRecords.GetSize(), 0);
    EXPECT_FALSE(std::filesystem::exists(HostFile()));
}

INSTANTIATE_TEST_SUITE_P(Workers, CancelTest, ::testing::Values("1", "4"));

} // namespace
