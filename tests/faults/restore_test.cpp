// kettrix restore killed at random points, as separate processes: whatever the moment, the
// module is in its place or its backup is whole in SAVE, HYPERLINK.HYP loads, and running the
// restore again finishes it with the list as before the deletion.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "linkdb/hyperlinklist.h"
#include "linkdb/listlock.h"
#include "tests/support/list_links.h"
#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kettrix::testing::StartTool;
using kettrix::testing::ToolRun;
using kettrix::testing::WaitTool;

constexpr char kProgramDir[] = "C:\\KETTRIX\\";
constexpr int kModules = 20;

using ListView = kettrix::testing::ListLinks;

// A file that can't be opened reads as an empty string, not as an error, so a missing module
// simply compares unequal to the saved bytes.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<ListView> FileView() {
    return kettrix::testing::LoadListLinks(kProgramDir);
}

class RestoreFaultTest : public ::testing::Test {
protected:
    // The order matters: the victim's bytes and the list view are taken while the module still
    // exists, then the deletion runs, and its results are kept for BackToDeleted. The checks are
    // EXPECT because the ASSERT macros return from the function, which a constructor doesn't
    // allow.
    RestoreFaultTest() {
        // Each library uses the next, so the victim has a user and a library of its own.
        for (int i = 0; i < kModules; ++i) {
            kettrix::testing::NeBuilder builder;
            builder.Module("LIB" + std::to_string(i));
            if (i + 1 < kModules) {
                builder.Import("LIB" + std::to_string(i + 1));
            }
            // Length and fill differ for each library (LIB7 gets 4371 bytes of 'h'), so a
            // comparison by content can't take one module for another.
            builder.Segment(std::string(4000 + 53 * i, static_cast<char>('a' + i)));
            m_machine.WriteFile('C', "APPS/LIB" + std::to_string(i) + ".DLL", builder.Build());
        }
        m_bytes = ReadBytes(Victim());
        EXPECT_EQ(Run({"rebuild"}).exitCode, 0);
        m_before = FileView().value_or(ListView{});
        EXPECT_EQ(Run({"delete", "--yes", "--force", kVictimPath}).exitCode, 0);
        for (const auto& entry : fs::directory_iterator(Save())) {
            m_deleted[entry.path().filename()] = ReadBytes(entry.path());
        }
        m_deletedList = ReadBytes(m_machine.Host('C', "KETTRIX/HYPERLIN.HYP"));
    }

    // Start and wait in one step. The kill test calls the two halves itself, to act in between.
    ToolRun Run(const std::vector<std::string>& args) {
        return WaitTool(
            StartTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args, "run"));
    }
    fs::path Victim() const { return m_machine.Host('C', "APPS/LIB7.DLL"); }
    fs::path Save() const { return m_machine.Host('C', "KETTRIX/SAVE"); }

    // The machine as the deletion left it.
    void BackToDeleted() {
        fs::remove(Victim());
        fs::remove_all(Save());
        fs::create_directories(Save());
        for (const auto& [name, bytes] : m_deleted) {
            WriteBytes(Save() / name, bytes);
        }
        WriteBytes(m_machine.Host('C', "KETTRIX/HYPERLIN.HYP"), m_deletedList);
    }
    // Compares whole contents whatever the file's name, so a half-written backup doesn't count.
    // SAVE itself must exist, or the iterator throws.
    bool BackupInSave() const {
        for (const auto& entry : fs::directory_iterator(Save())) {
            if (ReadBytes(entry.path()) == m_bytes) {
                return true;
            }
        }
        return false;
    }

    // Used by LIB6 and using LIB8; must name the same file as Victim().
    static constexpr const char* kVictimPath = "C:\\APPS\\LIB7.DLL";
    kettrix::testing::TempMachine m_machine;
    std::string m_bytes;
    ListView m_before;
    std::map<fs::path, std::string> m_deleted;
    std::string m_deletedList;
};

TEST_F(RestoreFaultTest, AKilledRestoreLosesNothingAndFinishesWhenRunAgain) {
    // How long a whole restore takes here, so that the kills fall all over it.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run({"restore", kVictimPath}).exitCode, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_EQ(FileView(), m_before);

    // The seed is fixed, but the delays also depend on the measured time. Both ends are included,
    // from a kill right after the start to one when the restore may be done.
    std::mt19937 random(22);
    std::uniform_int_distribution<long> at(0, whole.count());
    for (int round = 0; round < 24; ++round) {
        BackToDeleted();
        const auto process = StartTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(),
                                       {"restore", kVictimPath}, "killed");
        std::this_thread::sleep_for(std::chrono::microseconds(at(random)));
        // The process may have ended already, so the result isn't checked. The wait comes before
        // any look at the disk, so that the killed process can't still be writing.
        kill(process.pid, SIGKILL);
        WaitTool(process);

        const bool bInPlace = fs::exists(Victim()) && ReadBytes(Victim()) == m_bytes;
        EXPECT_TRUE(bInPlace || BackupInSave()) << "round " << round;
        // The module may be absent or whole, never in part, even while the backup still exists.
        EXPECT_TRUE(!fs::exists(Victim()) || bInPlace) << "round " << round << ": a partial copy";
        const auto view = FileView();
        ASSERT_TRUE(view) << "round " << round;

        // With the backup gone there is nothing to run again, so the module and the list must
        // already be right: the checks below hold for both cases. With the backup still there, the
        // second run must succeed even if the module is already in place.
        if (BackupInSave()) {
            const ToolRun again = Run({"restore", kVictimPath});
            EXPECT_EQ(again.exitCode, 0) << "round " << round << ": " << again.err;
        }
        EXPECT_EQ(ReadBytes(Victim()), m_bytes) << "round " << round;
        EXPECT_EQ(FileView(), m_before) << "round " << round;
        EXPECT_FALSE(BackupInSave()) << "round " << round;
    }
}

// One writer at a time: while another Kettrix keeps the list, a restore changes nothing.
TEST_F(RestoreFaultTest, ARestoreWaitsForNoOtherWriterAndChangesNothing) {
    // Held until the test ends, so it covers the whole run of the tool.
    const CListLock held(kProgramDir); // this process is the other Kettrix
    ASSERT_TRUE(held.IsLocked());
    const ToolRun run = Run({"restore", kVictimPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("another Kettrix is changing the list"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Victim()));
    EXPECT_TRUE(BackupInSave());
    EXPECT_EQ(ReadBytes(m_machine.Host('C', "KETTRIX/HYPERLIN.HYP")), m_deletedList);
}

} // namespace
