// The fault and race harness: the built tool on a temporary machine, killed at random points,
// run twice at once, on a full or read-only disk and beside planted files. Whatever happens,
// HYPERLINK.HYP loads as the old or the new list, and a module is at its place or whole in SAVE.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <unistd.h>

#include "app/backupjournal.h"
#include "linkdb/hyperlinklist.h"
#include "linkdb/listlock.h"
#include "tests/support/list_links.h"
#include "tests/support/mount.h"
#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kettrix::testing::Mount;
using kettrix::testing::StartTool;
using kettrix::testing::ToolProcess;
using kettrix::testing::ToolRun;
using kettrix::testing::WaitTool;

constexpr char kProgramDir[] = "C:\\KETTRIX\\";
constexpr int kModules = 30;

using ListView = kettrix::testing::ListLinks;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string LibPath(int i) {
    return "C:\\APPS\\LIB" + std::to_string(i) + ".DLL";
}

// The constructor builds every module in memory, writes them out, runs one rebuild and keeps the
// bytes and the links of the list it made. Tests with several rounds call Restore to get back to
// that state without another rebuild, run the tool as separate processes, and then judge the files
// it left.
class FaultTest : public ::testing::Test {
protected:
    FaultTest() {
        // Each library uses the next one, so that every run has links to make and undo.
        for (int i = 0; i < kModules; ++i) {
            kettrix::testing::NeBuilder builder;
            builder.Module("LIB" + std::to_string(i));
            if (i + 1 < kModules) {
                builder.Import("LIB" + std::to_string(i + 1));
            }
            // Length and fill letter depend on the number: LIB0 gets 5000 times 'a', LIB20 gets
            // 5740 times 'u'. No two libraries have equal bytes, so a backup can be told by its
            // content, and each is larger than 4 KiB, which the test with a full SAVE folder
            // relies on.
            builder.Segment(std::string(5000 + 37 * i, static_cast<char>('a' + i % 26)));
            m_modules[LibPath(i)] = builder.Build();
        }
        // Two modules with one file name, whose backups compete for the same name in SAVE. Their
        // texts differ, so it can be told which of them a backup holds.
        for (const char* dir : {"SA", "SB"}) {
            kettrix::testing::NeBuilder builder;
            builder.Module("SAME").Segment(std::string("the one in ") + dir);
            m_modules[std::string("C:\\") + dir + "\\SAME.DLL"] = builder.Build();
        }
        // Restore would also write m_full, which is empty until the rebuild below has run, so the
        // modules alone are put in place here.
        RestoreModules();
        EXPECT_EQ(Run({"rebuild"}).exitCode, 0);
        m_full = ReadBytes(HypHost());
        m_fullView = FileView().value_or(ListView{});
    }

    ToolRun Run(const std::vector<std::string>& args) { return WaitTool(Start(args, "run")); }
    ToolProcess Start(const std::vector<std::string>& args, const std::string& tag) {
        return StartTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args, tag);
    }

    fs::path Host(const std::string& dosPath) const {
        std::string relative = dosPath.substr(3);
        std::replace(relative.begin(), relative.end(), '\\', '/');
        return m_machine.Host('C', relative);
    }
    fs::path HypHost() const { return m_machine.Host('C', "KETTRIX/HYPERLIN.HYP"); }
    fs::path SaveHost() const { return m_machine.Host('C', "KETTRIX/SAVE"); }

    // Every module back in its place, SAVE empty, and the full list as HYPERLINK.HYP.
    void RestoreModules() {
        for (const auto& [dosPath, bytes] : m_modules) {
            fs::create_directories(Host(dosPath).parent_path());
            std::ofstream(Host(dosPath), std::ios::binary) << bytes;
        }
        // SAVE is removed as a whole, so that backups and the journal of an earlier round cannot
        // be counted in the next. The files beside it in the KETTRIX folder are not touched here.
        fs::remove_all(SaveHost());
        fs::create_directories(SaveHost());
    }
    void Restore() {
        RestoreModules();
        // Modules written anew are other files than those the rebuild's memo recorded.
        fs::remove(m_machine.Host('C', "KETTRIX/HYPROBE.DAT"));
        std::ofstream(HypHost(), std::ios::binary | std::ios::trunc) << m_full;
    }

    // What HYPERLINK.HYP loads as; none when it is missing or rejected.
    std::optional<ListView> FileView() const {
        return kettrix::testing::LoadListLinks(kProgramDir);
    }
    // The full list without some modules, as a removal leaves it.
    static ListView Without(ListView view, const std::set<std::string>& removed) {
        // Two passes are needed: the first drops the records of the removed modules, the second
        // drops their paths from the uses of the records that stay. With LIB7 removed, its own
        // record goes and LIB6, which imports it, loses that link.
        for (const std::string& path : removed) {
            view.erase(path);
        }
        for (auto& [path, uses] : view) {
            for (const std::string& gone : removed) {
                uses.erase(gone);
            }
        }
        return view;
    }

    // The bytes of every file in SAVE.
    std::multiset<std::string> Backups() const {
        // A multiset keeps two backups with equal bytes apart, so a count of one means exactly one
        // copy. File names are ignored, since a backup may have another name than its module; the
        // journal is skipped because it is no module.
        std::multiset<std::string> backups;
        for (const auto& entry : fs::directory_iterator(SaveHost())) {
            if (entry.path().filename() != kettrix::journal::kJournalName) {
                backups.insert(ReadBytes(entry.path()));
            }
        }
        return backups;
    }
    // A module is in its place with all its bytes, or gone with all its bytes in SAVE.
    void ExpectKept(const std::string& dosPath) const {
        const std::string& bytes = m_modules.at(dosPath);
        // A module still in its place is accepted whatever SAVE holds, because a run killed
        // between the copy and the removal leaves both. When it is gone, exactly one file in SAVE
        // must have all its bytes; a copy cut short does not count.
        if (fs::exists(Host(dosPath))) {
            EXPECT_EQ(ReadBytes(Host(dosPath)), bytes) << dosPath;
        } else {
            EXPECT_EQ(Backups().count(bytes), 1u) << dosPath << " is gone without its backup";
        }
    }

    kettrix::testing::TempMachine m_machine;
    std::map<std::string, std::string> m_modules;
    std::string m_full;
    ListView m_fullView;
};

// Each round runs the three commands from a restored state, kills each at a random moment and then
// loads the list. The allowed views cover a kill before the save and one after it, so the test
// need not know how far the run came.
TEST_F(FaultTest, AKilledRunLeavesTheOldListOrTheNewOneAndEveryModuleKept) {
    const ListView& full = m_fullView;
    const std::string victim = LibPath(7);
    const ListView afterDelete = Without(full, {victim});
    struct Case {
        std::vector<std::string> args;
        std::set<ListView> allowed;
    };
    // A rebuild of the complete tree gives the same list as before, so one view is allowed. For
    // the other two, either the list still has LIB7 or its record and the links to it are both
    // gone.
    const Case cases[] = {
        {{"rebuild"}, {full}},
        {{"update"}, {full, afterDelete}}, // the update finds the module the delete took
        {{"delete", victim, "--yes", "--force"}, {full, afterDelete}},
    };
    std::mt19937 random(10);
    for (int round = 0; round < 12; ++round) {
        for (const Case& c : cases) {
            Restore();
            const bool bUpdate = c.args[0] == "update";
            if (bUpdate) {
                // An update with something to do: one module has vanished from the drives.
                fs::remove(Host(victim));
            }
            const ToolProcess process = Start(c.args, "killed");
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 9000));
            kill(process.pid, SIGKILL);
            WaitTool(process);
            const auto view = FileView();
            ASSERT_TRUE(view) << c.args[0] << ": HYPERLINK.HYP no longer loads";
            EXPECT_TRUE(c.allowed.count(*view))
                << c.args[0] << ": neither the old nor the new list";
            // For an update the test itself took the module away, so there is no backup to look
            // for.
            if (!bUpdate) {
                ExpectKept(victim);
            }
        }
    }
}

TEST_F(FaultTest, TwoDeletionsAtOnceBothReachTheList) {
    for (int round = 0; round < 6; ++round) {
        Restore();
        // The numbers are 11 apart, from 0 and 11 in the first round to 10 and 21 in the last, so
        // the two are neither the same module nor neighbours in the import chain.
        const std::string a = LibPath(2 * round);
        const std::string b = LibPath(2 * round + 11);
        const ToolProcess first = Start({"delete", a, "--yes", "--force"}, "first");
        // Both are started before either is waited for, so that they can overlap. If one saved a
        // list it had read before the other's save, the other's module would come back, and the
        // comparison below would show it.
        const ToolProcess second = Start({"delete", b, "--yes", "--force"}, "second");
        const ToolRun runA = WaitTool(first);
        const ToolRun runB = WaitTool(second);
        ASSERT_EQ(runA.exitCode, 0) << runA.err;
        ASSERT_EQ(runB.exitCode, 0) << runB.err;
        const auto view = FileView();
        ASSERT_TRUE(view) << "HYPERLINK.HYP no longer loads";
        EXPECT_EQ(*view, Without(m_fullView, {a, b}));
        ExpectKept(a);
        ExpectKept(b);
    }
}

TEST_F(FaultTest, ADeletionDuringAnUpdateIsNeverLost) {
    for (int round = 0; round < 6; ++round) {
        Restore();
        const std::string victim = LibPath(round + 3);
        // The update may meet the module on the drive and save its list after the deletion has
        // saved. The record must be gone in either order.
        const ToolProcess update = Start({"update"}, "update");
        const ToolProcess deletion = Start({"delete", victim, "--yes", "--force"}, "delete");
        const ToolRun updateRun = WaitTool(update);
        const ToolRun deleteRun = WaitTool(deletion);
        EXPECT_EQ(updateRun.exitCode, 0) << updateRun.err;
        ASSERT_EQ(deleteRun.exitCode, 0) << deleteRun.err;
        const auto view = FileView();
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->count(victim)) << "the deletion of " << victim << " was lost";
        ExpectKept(victim);
    }
}

TEST_F(FaultTest, SameNamedDeletionsAtOnceKeepEveryBackup) {
    for (int round = 0; round < 6; ++round) {
        Restore();
        std::ofstream(SaveHost() / "SAME.DLL", std::ios::binary) << "an earlier backup";
        const ToolProcess first =
            Start({"delete", "C:\\SA\\SAME.DLL", "--yes", "--force"}, "first");
        const ToolProcess second =
            Start({"delete", "C:\\SB\\SAME.DLL", "--yes", "--force"}, "second");
        EXPECT_EQ(WaitTool(first).exitCode, 0);
        EXPECT_EQ(WaitTool(second).exitCode, 0);
        // Exactly three files must be there, in any order and under any names; a backup written
        // over another would leave two.
        EXPECT_THAT(Backups(), ::testing::UnorderedElementsAre(m_modules.at("C:\\SA\\SAME.DLL"),
                                                               m_modules.at("C:\\SB\\SAME.DLL"),
                                                               "an earlier backup"));
    }
}

TEST_F(FaultTest, AWriterThatKeepsTheListMakesTheOthersFailAndChangeNothing) {
    const CListLock held(kProgramDir); // this process is the other Kettrix
    ASSERT_TRUE(held.IsLocked());
    const std::string victim = LibPath(4);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"delete", victim, "--yes", "--force"}, {"remove", victim}}) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_NE(run.err.find("another Kettrix is changing the list"), std::string::npos)
            << run.err;
    }
    EXPECT_EQ(ReadBytes(HypHost()), m_full);
    EXPECT_EQ(ReadBytes(Host(victim)), m_modules.at(victim));
}

TEST_F(FaultTest, AReadOnlyListIsNeverReplaced) {
    // With LIB0 gone the update has a changed list to save, so it does come to the write that must
    // be refused.
    fs::remove(Host(LibPath(0)));
    fs::permissions(HypHost(), fs::perms::owner_read | fs::perms::group_read);
    const ToolRun run = Run({"update"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("access denied"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("schreibgesch\xC3\xBCtzt"), std::string::npos)
        << run.err; // once, in English
    EXPECT_EQ(ReadBytes(HypHost()), m_full);
    // A run that made the file writable in order to save it would show here.
    EXPECT_EQ(fs::status(HypHost()).permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(FaultTest, APlantedNewFileLinkIsNeverFollowed) {
    const fs::path module = Host(LibPath(5));
    // The link has the list's name with the ending of a new file and leads to LIB5. A writer that
    // opened it would overwrite the module, and one that renamed it into place would turn the list
    // into a link; the checks below look for both.
    fs::create_symlink(module, m_machine.Host('C', "KETTRIX/HYPERLIN.NEW"));
    const ToolRun run = Run({"rebuild"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(module), m_modules.at(LibPath(5)));
    EXPECT_FALSE(fs::is_symlink(HypHost()));
    EXPECT_TRUE(FileView());
}

// The names of a folder's entries on the host.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The temporary files a killed writer may leave: the list's new file and the backup's copy.
bool IsLeftOver(const std::string& name) {
    return (name.starts_with("HYP") && name.ends_with(".NEW")) ||
           (name.starts_with("KET") && name.ends_with(".TMP"));
}

TEST_F(FaultTest, EveryWriterClearsTheTemporaryFilesOfKilledRunsAndNothingElse) {
    const fs::path programDir = m_machine.Host('C', "KETTRIX");
    const fs::path module = Host(LibPath(6));
    const std::vector<std::vector<std::string>> writers = {
        {"rebuild"},
        {"update"},
        {"remove", LibPath(3)},
        {"delete", LibPath(4), "--yes", "--force"}};
    for (const auto& args : writers) {
        SCOPED_TRACE(args[0]);
        Restore();
        // The form is a prefix, five hexadecimal digits and an ending: HYP, 0001A and .NEW in the
        // program folder, KET, AB12C and .TMP in SAVE.
        for (const char* stale : {"HYP0001A.NEW", "HYPFFFFF.NEW"}) {
            std::ofstream(programDir / stale) << "a killed save";
        }
        for (const char* stale : {"KET00000.TMP", "KETAB12C.TMP"}) {
            std::ofstream(SaveHost() / stale) << "a killed backup";
        }
        // Names of another form, a link and a folder of the form: none is a writer's file.
        const std::set<std::string> others = {"HYP12.NEW", "HYP1234G.NEW", "HYP0001A.OLD",
                                              "XHYP0001.NEW"};
        // HYP12 has too few digits, HYP1234G one that is not hexadecimal, HYP0001A.OLD another
        // ending and XHYP0001.NEW another start.
        for (const std::string& name : others) {
            std::ofstream(programDir / name) << "keep";
        }
        std::ofstream(SaveHost() / "KET00001.DLL") << "a backup";
        std::ofstream(SaveHost() / "KET1.TMP") << "keep";
        fs::create_symlink(module, programDir / "HYP00003.NEW");
        fs::create_directory(SaveHost() / "KET00002.TMP");

        const ToolRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::set<std::string> left = Names(programDir);
        EXPECT_FALSE(left.count("HYP0001A.NEW"));
        EXPECT_FALSE(left.count("HYPFFFFF.NEW"));
        for (const std::string& name : others) {
            EXPECT_TRUE(left.count(name)) << name;
        }
        EXPECT_TRUE(fs::is_symlink(programDir / "HYP00003.NEW"));
        EXPECT_EQ(ReadBytes(module), m_modules.at(LibPath(6)));
        left = Names(SaveHost());
        EXPECT_FALSE(left.count("KET00000.TMP"));
        EXPECT_FALSE(left.count("KETAB12C.TMP"));
        EXPECT_TRUE(left.count("KET00001.DLL"));
        EXPECT_TRUE(left.count("KET1.TMP"));
        EXPECT_TRUE(fs::is_directory(SaveHost() / "KET00002.TMP"));
        // Restore empties SAVE but not the program folder, and creating the link again in the next
        // round would throw if the name were still there.
        fs::remove(programDir / "HYP00003.NEW");
    }
}

// The folder can change while it is read, so the error-code forms are used: a failed open or step
// ends the search and counts as nothing found, and the polling caller looks again.
bool HasLeftOver(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (IsLeftOver(it->path().filename().string())) {
            return true;
        }
    }
    return false;
}

// The state letter stands two characters after the parenthesis that closes the command name, as in
// "42 (kettrix) Z 1". The last parenthesis is searched for because the name may contain some
// itself. Z is a process that has exited but has not been waited for; a file that is missing or
// cut short also counts as ended.
bool HasEnded(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
}

TEST_F(FaultTest, AfterRunsKilledWithATemporaryFileTheNextWriterLeavesNone) {
    const fs::path programDir = m_machine.Host('C', "KETTRIX");
    for (int round = 0; round < 8; ++round) {
        Restore();
        const ToolProcess process = Start(
            round % 2 == 0 ? std::vector<std::string>{"delete", LibPath(20), "--yes", "--force"}
                           : std::vector<std::string>{"rebuild"},
            "killed");
        // Killed the moment its temporary file shows, when the run is not over before.
        while (!HasLeftOver(programDir) && !HasLeftOver(SaveHost()) && !HasEnded(process.pid)) {
        }
        // The loop above polls without a pause, since a temporary file may exist just briefly. If
        // the run ended first, the kill changes nothing and the round checks the update after a
        // complete run.
        kill(process.pid, SIGKILL);
        WaitTool(process);
        const ToolRun next = Run({"update"});
        ASSERT_EQ(next.exitCode, 0) << next.err;
        for (const fs::path& folder : {programDir, SaveHost()}) {
            for (const std::string& name : Names(folder)) {
                EXPECT_FALSE(IsLeftOver(name)) << name << " left in " << folder;
            }
        }
    }
}

TEST_F(FaultTest, AFullSaveFolderDeletesNothingAndLeavesNoPartialBackup) {
    const Mount full(SaveHost(), "size=4k");
    if (!full.mounted()) {
        GTEST_SKIP() << "no tmpfs here; the injected write failures of the delete tests cover it";
    }
    const std::string victim = LibPath(20); // larger than the 4 KiB the folder holds
    const ToolRun run = Run({"delete", victim, "--yes", "--force"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("Schreibfehler"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(Host(victim)), m_modules.at(victim));
    // The copy that ran out of room must be taken away again, whatever name it was written under.
    EXPECT_TRUE(fs::is_empty(SaveHost()));
    EXPECT_EQ(ReadBytes(HypHost()), m_full);
}

TEST_F(FaultTest, AReadOnlySaveFolderDeletesNothing) {
    const Mount readOnly(SaveHost(), "size=64k", MS_RDONLY);
    if (!readOnly.mounted()) {
        GTEST_SKIP() << "no tmpfs here; a SAVE that cannot be created is covered in-process";
    }
    const std::string victim = LibPath(3);
    const ToolRun run = Run({"delete", victim, "--yes", "--force"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ReadBytes(Host(victim)), m_modules.at(victim));
    EXPECT_EQ(ReadBytes(HypHost()), m_full);
}

TEST_F(FaultTest, AFullDiskUnderTheListKeepsTheOldListAndSaysWhy) {
    const fs::path programDir = m_machine.Host('C', "KETTRIX");
    const fs::path outside = m_machine.prefix() / "kettrix-before";
    // The program folder is moved out of the drive and an empty one set in its place as the mount
    // point, so the small file system holds just what the test and the tool put there.
    fs::rename(programDir, outside);
    fs::create_directories(programDir);
    const Mount full(programDir, "size=4k");
    if (!full.mounted()) {
        GTEST_SKIP() << "no tmpfs here; the injected write failures of the save tests cover it";
    }
    // The empty list takes the one page there is; the rebuild's list of every module finds none.
    fs::create_directories(SaveHost());
    const std::string small(4, '\0');
    std::ofstream(HypHost(), std::ios::binary) << small;
    const ToolRun run = Run({"rebuild"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("the disk is full"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Der Datentr\xC3\xA4ger ist voll."), std::string::npos) << run.err;
    // A save that wrote straight over the old list would have lost these four bytes before it
    // found the disk full.
    EXPECT_EQ(ReadBytes(HypHost()), small);
}

} // namespace
