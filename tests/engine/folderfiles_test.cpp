// The search for NE files of other extensions riding a run's folder tasks finds what its own walk
// over the drives finds, with one worker and with several, for a rebuild, an update that takes
// known folders, and a cancelled run.
#include <gtest/gtest.h>

#include <optional>

#include "app/globals.h"
#include "engine_fixture.h"
#include "platform/machine/store.h"
#include "winload/otherfiles.h"

namespace {

using kettrix::winload::FindOtherNeFiles;
using kettrix::winload::OtherFiles;
using kettrix::winload::OtherFilesSearch;

// The files found and the folders walked, so that a difference shows by name.
std::vector<std::string> Names(const OtherFiles& found) {
    std::vector<std::string> names;
    for (const auto& file : found.files) {
        std::string line = file.path + (file.damaged ? " damaged" : "");
        for (const auto& use : file.imports) {
            line += " " + use.name + ">" + use.resolved;
        }
        for (const auto& use : file.named) {
            line += " " + use.name + ">" + use.resolved;
        }
        names.push_back(line);
    }
    for (const auto& folder : found.folders) {
        names.push_back(folder.folder + "\\ " + std::to_string(folder.namesHash));
    }
    return names;
}

class FolderFilesTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    FolderFilesTest() : m_jobs(GetParam()) {
        WriteModule('C', "WINDOWS/SYSTEM/KRNL386.EXE");
        WriteModule('C', "WINDOWS/SYSTEM/SNDLIB.DLL");
        WriteModule('C', "WINDOWS/SYSTEM/SND.DRV", {"KERNEL", "SNDLIB"});
        WriteModule('C', "WINDOWS/SYSTEM/DESK.CPL", {"USER"}, "uses CPLLIB.DLL");
        WriteModule('C', "WINDOWS/STARS.SCR", {"USER"});
        WriteModule('C', "APPS/A/B/C/FILTER.FLT", {"SNDLIB"});
        WriteModule('C', "KETTRIX/SAVE/OLD.DRV"); // the backup folder is never walked
        m_machine.WriteFile('C', "APPS/A/README.TXT", "not a module at all");
        m_machine.WriteFile('C', "APPS/A/B/SHORT.INI", "MZ");
        m_machine.WriteFile('C', "APPS/A/B/C/BROKEN.DRV", std::string(64, '\0') + "NE");
        for (int i = 0; i < 40; ++i) {
            WriteModule('C', "APPS/G" + std::to_string(i) + "/APP.EXE", {"SNDLIB"});
            WriteModule('C', "APPS/G" + std::to_string(i) + "/HELP.DRV");
        }
        // The program's folder as a run's walk finds it once the list is there: the search's own
        // walk after the run sees the files the run wrote.
        Rebuild(m_list);
    }

    // The search riding one run of the program, as the tool sets it up.
    OtherFiles Ridden(ProgramRun run, std::optional<OtherFiles> known) {
        const kettrix::machine::RunScope scope;
        OtherFilesSearch search(Dirs(), std::move(known), kettrix::winload::Learning::Update, true);
        run(m_list);
        return search.Finish();
    }

    static CRunDirs Dirs() { return CRunDirs{g_strProgramDir, g_strSystemDir, g_strWindowsDir}; }

    JobsScope m_jobs;
};

TEST_P(FolderFilesTest, ARebuildsFolderTasksFindWhatTheSearchsOwnWalkFinds) {
    const OtherFiles ridden = Ridden(kProgramRebuild, std::nullopt);
    const OtherFiles walked = FindOtherNeFiles(Dirs());
    EXPECT_EQ(Names(ridden), Names(walked));
    EXPECT_EQ(ridden, walked);
    EXPECT_EQ(ridden.files.size(), 44u);
}

TEST_P(FolderFilesTest, AnUpdateTakesUnchangedFoldersAndReadsChangedOnes) {
    const OtherFiles first = Ridden(kProgramRebuild, std::nullopt);
    WriteModule('C', "APPS/G3/NEW.DRV", {"KERNEL"});
    const OtherFiles ridden = Ridden(kProgramUpdate, first);
    EXPECT_EQ(ridden,
              OtherFilesSearch(Dirs(), first, kettrix::winload::Learning::Update, false).Finish());
    // A folder taken by its names keeps the stamps' hash it had (the program's folder, whose list
    // the runs rewrote): only a walk of its own reads them again.
    EXPECT_EQ(Names(ridden), Names(FindOtherNeFiles(Dirs())));
    EXPECT_EQ(ridden.files.size(), first.files.size() + 1);
}

TEST_P(FolderFilesTest, ACancelledRunLeavesTheSearchToWalkForItself) {
    CancelAtDetailChange(3);
    const OtherFiles ridden = Ridden(kProgramRebuild, std::nullopt);
    EXPECT_EQ(ridden, FindOtherNeFiles(Dirs()));
}

INSTANTIATE_TEST_SUITE_P(Workers, FolderFilesTest, ::testing::Values("1", "4"));

} // namespace
