// Listings within a run and between runs: kept for the run that read them, changes through the
// platform seen at once, changes on the host seen by the next run.
#include <gtest/gtest.h>

#include "platform/machine/store.h"
#include "platform/win16.h"
#include "tests/support/temp_machine.h"

namespace {

bool Exists(const char* pszPath) {
    return dos_access(pszPath, 0) == 0;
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
