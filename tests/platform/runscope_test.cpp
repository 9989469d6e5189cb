// Listings within a run and between runs: kept for the run that read them, changes through the
// platform seen at once, changes on the host seen by the next run.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/machine/store.h"
#include "platform/win16.h"
#include "tests/support/temp_machine.h"

namespace {

namespace fs = std::filesystem;

bool Exists(const char* pszPath) {
    return dos_access(pszPath, 0) == 0;
}

// The files a directory search of a DOS folder finds, "*.*".
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    find_t info;
    for (unsigned found = dos_findfirst((folder + "\\*.*").c_str(), _A_NORMAL, &info); found == 0;
         found = dos_findnext(&info)) {
        names.insert(info.name);
    }
    return names;
}

class RunScopeTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine machine;
};

TEST_F(RunScopeTest, AHostChangeDuringARunWaitsForTheNextRun) {
    machine.WriteFile('C', "DIR/OLD.DLL", "x");
    {
        const kettrix::machine::RunScope run;
        ASSERT_TRUE(Exists("C:\\DIR\\OLD.DLL"));
        machine.WriteFile('C', "DIR/NEW.DLL", "x");
        EXPECT_FALSE(Exists("C:\\DIR\\NEW.DLL"));
    }
    const kettrix::machine::RunScope next;
    EXPECT_TRUE(Exists("C:\\DIR\\NEW.DLL"));
}

// A folder deep in the drive, listed by one run and changed on the host right after: the next
// run lists what the host holds now, however soon it comes.
TEST_F(RunScopeTest, AHostChangeToADeepFolderRightAfterARunShowsInTheNextRun) {
    const fs::path outside = machine.prefix() / "outside";
    fs::create_directories(outside);
    std::FILE* pOutside = std::fopen((outside / "OUTSIDE.DLL").c_str(), "wb");
    ASSERT_NE(pOutside, nullptr);
    std::fclose(pOutside);
    machine.WriteFile('C', "A/B/C/OLD.DLL", "x");
    machine.WriteFile('C', "A/B/OTHER/NEW.DLL", "x");
    const struct {
        const char* change;
        std::function<void()> make;
        std::set<std::string> after;
    } cases[] = {
        {"a file added",
         [&] { machine.WriteFile('C', "A/B/C/ADDED.DLL", "x"); },
         {"ADDED.DLL", "OLD.DLL"}},
        {"a file removed", [&] { fs::remove(machine.Host('C', "A/B/C/ADDED.DLL")); }, {"OLD.DLL"}},
        {"the folder swapped for another",
         [&] {
             fs::rename(machine.Host('C', "A/B/C"), machine.Host('C', "A/B/GONE"));
             fs::rename(machine.Host('C', "A/B/OTHER"), machine.Host('C', "A/B/C"));
         },
         {"NEW.DLL"}},
        {"the folder swapped for a link to the outside",
         [&] {
             fs::rename(machine.Host('C', "A/B/C"), machine.Host('C', "A/B/OTHER"));
             fs::create_directory_symlink(outside, machine.Host('C', "A/B/C"));
         },
         {}},
    };
    {
        const kettrix::machine::RunScope run;
        ASSERT_EQ(Names("C:\\A\\B\\C"), std::set<std::string>{"OLD.DLL"});
    }
    for (const auto& test : cases) {
        test.make();
        const kettrix::machine::RunScope run;
        EXPECT_EQ(Names("C:\\A\\B\\C"), test.after) << test.change;
    }
}

TEST_F(RunScopeTest, AChangeThroughThePlatformIsSeenWithinTheRun) {
    machine.WriteFile('C', "DIR/OLD.DLL", "x");
    const kettrix::machine::RunScope run;
    ASSERT_TRUE(Exists("C:\\DIR\\OLD.DLL"));
    ASSERT_EQ(dos_remove("C:\\DIR\\OLD.DLL"), 0);
    EXPECT_FALSE(Exists("C:\\DIR\\OLD.DLL"));
    std::FILE* pFile = dos_fopen("C:\\DIR\\NEW.DLL", "wb");
    ASSERT_NE(pFile, nullptr);
    std::fclose(pFile);
    EXPECT_TRUE(Exists("C:\\DIR\\NEW.DLL"));
}

TEST_F(RunScopeTest, OutsideARunEveryLookupSeesTheHost) {
    machine.WriteFile('C', "DIR/OLD.DLL", "x");
    ASSERT_TRUE(Exists("C:\\DIR\\OLD.DLL"));
    machine.WriteFile('C', "DIR/NEW.DLL", "x");
    EXPECT_TRUE(Exists("C:\\DIR\\NEW.DLL"));
}

} // namespace
