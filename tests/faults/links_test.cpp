// Links planted inside the drive, a lock file that cannot be used, a module written while it is
// deleted and disks that refuse a write: the built tool on a temporary machine. Whatever is
// planted, no module is written, moved or removed through a link, no writer changes the list
// without the lock, and a failure is told with its cause.
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "linkdb/listlock.h"
#include "platform/base/failures_control.h"
#include "tests/support/mount.h"
#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kettrix::testing::StartTool;
using kettrix::testing::ToolProcess;
using kettrix::testing::ToolRun;
using kettrix::testing::WaitTool;

// The escapes are the UTF-8 bytes of ü. The letter after them must not be a hexadecimal digit, or
// it would be read as part of the escape; the p here ends it.
constexpr char kLinkText[] = "ist eine Verkn\xC3\xBCpfung";

// A link is followed here, so equal bytes do not prove that a name is still a file of its own;
// tests that need to know also ask symlink_status. A missing file gives an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The fixture lays out five small modules and an empty SAVE folder but does not run the tool, so a
// test that needs a list calls Rebuild first. GRAFIK.DLL exists twice with different bytes: the
// live one, which links are planted to, and a copy in APPS.
class LinkTest : public ::testing::Test {
protected:
    LinkTest() {
        Module("WINDOWS/SYSTEM/GRAFIK.DLL", "GRAFIK", "", "the live one");
        Module("APPS/GRAFIK.DLL", "GRAFIK", "", "another copy");
        Module("WINDOWS/SYSTEM/ALTLIB.DLL", "ALTLIB", "", "old");
        Module("WINDOWS/SYSTEM/DRUCKER.DLL", "DRUCKER", "", "printer");
        Module("APPS/APP.EXE", "APP", "GRAFIK", "an application");
        fs::create_directories(Save());
    }

    // An empty import leaves the module without one. The body text makes the two GRAFIK.DLL files
    // differ, and calling this again with the same arguments puts a removed module back.
    void Module(const std::string& relative, const std::string& name, const std::string& import,
                const std::string& body) {
        kettrix::testing::NeBuilder builder;
        builder.Module(name);
        if (!import.empty()) {
            builder.Import(import);
        }
        builder.Segment(body + std::string(3000, 'm'));
        m_machine.WriteFile('C', relative, builder.Build());
    }

    ToolRun Run(const std::vector<std::string>& args) { return WaitTool(Start(args, "run")); }
    ToolProcess Start(const std::vector<std::string>& args, const std::string& tag) {
        return StartTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args, tag);
    }
    // ASSERT returns from this helper alone: a failure is recorded, but the calling test goes on.
    void Rebuild() { ASSERT_EQ(Run({"rebuild"}).exitCode, 0); }

    fs::path C(const std::string& relative) const { return m_machine.Host('C', relative); }
    fs::path Live() const { return C("WINDOWS/SYSTEM/GRAFIK.DLL"); }
    fs::path Hyp() const { return C("KETTRIX/HYPERLIN.HYP"); }
    fs::path Save() const { return C("KETTRIX/SAVE"); }
    std::string Dump() { return Run({"dump"}).out; }

    kettrix::testing::TempMachine m_machine;
};

enum class LinkKind { symbolic, hard };

// A symbolic link resolves from the folder that holds it, hence the second target:
// ../WINDOWS/SYSTEM/GRAFIK.DLL works from KETTRIX as from APPS. A hard link needs the host path.
// The name is freed first, because creating either kind fails when it exists.
void Plant(LinkKind kind, const fs::path& target, const fs::path& relativeTarget,
           const fs::path& at) {
    fs::remove(at);
    if (kind == LinkKind::symbolic) {
        fs::create_symlink(relativeTarget, at);
    } else {
        fs::create_hard_link(target, at);
    }
}

TEST_F(LinkTest, TheListAndTheMemoAsLinksToAModuleNeverLeadAWriteIntoIt) {
    struct Case {
        const char* name;
        LinkKind kind;
        const char* command;
        int exitCode;
        const char* message; // on standard error; the memo, a cache, is only warned of
    };
    constexpr char kMemoWarning[] = "warning: C:\\KETTRIX\\HYPROBE.DAT is a link and was not "
                                    "written, so updates read every module; remove the link";
    // A rebuild is refused for the link itself, while an update reads the list first, gets a
    // module's bytes through the link and rejects those. A link in place of the memo costs a
    // warning and not the run, so those cases exit with 0.
    const Case cases[] = {
        {"HYPERLIN.HYP", LinkKind::symbolic, "rebuild", 1, "is a link"},
        {"HYPERLIN.HYP", LinkKind::hard, "rebuild", 1, "is a link"},
        {"HYPERLIN.HYP", LinkKind::symbolic, "update", 1, "is not a HyperLink list"},
        {"HYPROBE.DAT", LinkKind::symbolic, "update", 0, kMemoWarning},
        {"HYPROBE.DAT", LinkKind::hard, "update", 0, kMemoWarning},
        {"HYPROBE.DAT", LinkKind::hard, "rebuild", 0, kMemoWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.kind == LinkKind::hard ? " hard " : " symbolic ") +
                     c.command);
        Rebuild();
        const std::string live = ReadBytes(Live());
        const fs::path at = C(std::string("KETTRIX/") + c.name);
        Plant(c.kind, Live(), "../WINDOWS/SYSTEM/GRAFIK.DLL", at);
        fs::remove(C("WINDOWS/SYSTEM/ALTLIB.DLL")); // something for the update to write
        const ToolRun run = Run({c.command});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.message) {
            EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        }
        EXPECT_EQ(ReadBytes(Live()), live);
        // symlink_status does not follow links, so a module that had been replaced by a link would
        // show here even if its bytes read the same.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Live())));
        fs::remove(at);
        Module("WINDOWS/SYSTEM/ALTLIB.DLL", "ALTLIB", "", "old");
    }
    // Once the link is gone, the next run writes the memo and says nothing of it.
    Rebuild();
    EXPECT_FALSE(Contains(Run({"update"}).err, "HYPROBE.DAT"));
}

TEST_F(LinkTest, ASaveFolderOrBackupThatIsALinkIsRefusedAndMovesNothing) {
    struct Case {
        const char* what;
        void (*plant)(const fs::path& save);
    };
    const Case cases[] = {
        {"a link in SAVE named like the backup",
         [](const fs::path& save) {
             fs::create_symlink("../../WINDOWS/SYSTEM/GRAFIK.DLL", save / "GRAFIK.DLL");
         }},
        {"SAVE a link to WINDOWS\\SYSTEM",
         [](const fs::path& save) {
             fs::remove_all(save);
             fs::create_directory_symlink("../WINDOWS/SYSTEM", save);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all does not follow links, so a SAVE that is itself a link goes without emptying
        // WINDOWS\SYSTEM.
        fs::remove_all(Save());
        fs::create_directories(Save());
        Rebuild();
        const std::string live = ReadBytes(Live());
        const std::string other = ReadBytes(C("APPS/GRAFIK.DLL"));
        const std::string list = ReadBytes(Hyp());
        c.plant(Save());
        const ToolRun run = Run({"delete", "C:\\APPS\\GRAFIK.DLL", "--yes", "--force"});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_TRUE(Contains(run.err, kLinkText)) << run.err;
        EXPECT_EQ(ReadBytes(Live()), live);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Live())));
        // With SAVE leading into WINDOWS\SYSTEM, a backup given a numbered name to avoid the live
        // module would appear there.
        EXPECT_FALSE(fs::exists(C("WINDOWS/SYSTEM/GRAFIK_1.DLL")));
        EXPECT_EQ(ReadBytes(C("APPS/GRAFIK.DLL")), other);
        EXPECT_EQ(ReadBytes(Hyp()), list);
    }
}

TEST_F(LinkTest, DeletingAModuleThatIsALinkDeletesTheLinkAndKeepsWhatItLeadsTo) {
    for (const LinkKind kind : {LinkKind::symbolic, LinkKind::hard}) {
        SCOPED_TRACE(kind == LinkKind::hard ? "hard" : "symbolic");
        const fs::path link = C("APPS/LINK.DLL");
        Plant(kind, Live(), "../WINDOWS/SYSTEM/GRAFIK.DLL", link);
        Rebuild();
        const std::string live = ReadBytes(Live());
        const ToolRun run = Run({"delete", "C:\\APPS\\LINK.DLL", "--yes", "--force"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Contains(run.err, "only this name is deleted")) << run.err;
        // symlink_status asks about the name itself; a plain exists would follow the link and miss
        // one whose target had gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
        EXPECT_EQ(ReadBytes(Live()), live);
        EXPECT_EQ(ReadBytes(Save() / "LINK.DLL"), live);
        const std::string dump = Dump();
        EXPECT_TRUE(Contains(dump, "C:\\WINDOWS\\SYSTEM\\GRAFIK.DLL")) << dump;
        EXPECT_FALSE(Contains(dump, "C:\\APPS\\LINK.DLL")) << dump;
        // Frees the name, so that the second round can look for its backup under LINK.DLL again.
        fs::remove(Save() / "LINK.DLL");
    }
}

// Swaps a link to `target` in for each new list file of `folder` the moment its writer closes it.
class NewFileSwapper {
public:
    // The descriptor is non-blocking, so that Swap gets back to its stop flag when no event is
    // waiting. The watch is set before the constructor returns, so a tool started afterwards
    // cannot close its file unnoticed while the thread is still starting.
    NewFileSwapper(const fs::path& folder, const fs::path& target)
        : m_fd(inotify_init1(IN_NONBLOCK)), m_folder(folder), m_target(target) {
        inotify_add_watch(m_fd, folder.c_str(), IN_CLOSE_WRITE);
        m_thread = std::thread([this] { Swap(); });
    }
    // The order matters: the thread is told to stop, then joined, and the descriptor is closed
    // last, since Swap reads from it until it ends.
    ~NewFileSwapper() {
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }
    NewFileSwapper(const NewFileSwapper&) = delete;
    NewFileSwapper& operator=(const NewFileSwapper&) = delete;
    int swaps() const { return m_swaps; }

private:
    void Swap() {
        alignas(inotify_event) char buffer[4096];
        while (!m_stop) {
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            // When nothing is waiting, read returns -1, the body is skipped and the stop flag is
            // looked at again at once. One read can bring several events of different lengths.
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len ? event->name : "";
                // The conditions run in this order and stop at the first that fails: if the writer
                // has already renamed or removed its file, unlink fails, no link is made and no
                // swap is counted.
                if (name.starts_with("HYP") && name.ends_with(".NEW") &&
                    unlink((m_folder / name).c_str()) == 0 &&
                    symlink(m_target.c_str(), (m_folder / name).c_str()) == 0) {
                    ++m_swaps;
                }
                at += static_cast<ssize_t>(sizeof *event + event->len);
            }
        }
    }

    int m_fd;
    fs::path m_folder;
    fs::path m_target;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swaps{0};
    std::thread m_thread;
};

TEST_F(LinkTest, ALinkSwappedInForTheNewListFileNeverBecomesTheListNorChangesItsTarget) {
    // The mode is set to rw-r----- on purpose: a writer that gave its new file other permissions
    // through the swapped link would change the module's mode, which each round compares.
    fs::permissions(Live(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::perms mode = fs::symlink_status(Live()).permissions();
    Rebuild();
    const NewFileSwapper swapper(C("KETTRIX"), "../WINDOWS/SYSTEM/GRAFIK.DLL");
    // At least ten rounds, and more while the swapper has not yet been in time for one, which a
    // loaded machine can keep it from for a while.
    for (int round = 0; round < 10 || (swapper.swaps() == 0 && round < 200); ++round) {
        // Whether the run saves or fails depends on when the swap comes; what it never does:
        Run({"rebuild"});
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Hyp())));
        EXPECT_EQ(fs::symlink_status(Live()).permissions(), mode);
    }
    // Without a single swap the rounds would have shown nothing, so a test in which the swapper
    // was not once in time fails.
    EXPECT_GT(swapper.swaps(), 0);
}

TEST_F(LinkTest, ALockFileThatCannotBeUsedStopsEveryWriterWithItsReason) {
    Rebuild();
    const fs::path lock = C("KETTRIX/HYPERLIN.LCK");
    struct Case {
        const char* form;
        void (*plant)(const fs::path& lock, const fs::path& outside);
        const char* reason;
    };
    // The link outside the drive leads to a file that does not exist, so a writer that created its
    // lock through it would make that file, which the check of `outside` below looks for. A FIFO
    // would keep an ordinary open for writing waiting until a reader comes.
    const Case cases[] = {
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
         "is a folder, which no Kettrix leaves; remove it ("},
        {"a FIFO", [](const fs::path& at, const fs::path&) { mkfifo(at.c_str(), 0644); },
         "cannot be opened for writing"},
        {"read-only",
         [](const fs::path& at, const fs::path&) {
             std::ofstream(at).put('x');
             fs::permissions(at, fs::perms::owner_read);
         },
         "cannot be opened for writing"},
        {"a link outside the drive",
         [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); },
         "is a link"},
        {"a link to a module",
         [](const fs::path& at, const fs::path&) {
             fs::create_symlink("../WINDOWS/SYSTEM/ALTLIB.DLL", at);
         },
         "is a link"},
    };
    const fs::path outside = m_machine.prefix() / "outside.lck";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        fs::remove_all(lock);
        c.plant(lock, outside);
        const std::string list = ReadBytes(Hyp());
        // Two deletions are started at once, because writers that went on without the lock could
        // undo one another's change to the list. Both must stop, as must the update after them.
        const ToolProcess first =
            Start({"delete", "C:\\WINDOWS\\SYSTEM\\ALTLIB.DLL", "--yes", "--force"}, "a");
        const ToolProcess second =
            Start({"delete", "C:\\WINDOWS\\SYSTEM\\DRUCKER.DLL", "--yes", "--force"}, "b");
        for (const ToolRun& run : {WaitTool(first), WaitTool(second)}) {
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_TRUE(Contains(run.err, c.reason)) << run.err;
        }
        const ToolRun update = Run({"update"});
        EXPECT_EQ(update.exitCode, 1);
        EXPECT_TRUE(Contains(update.err, c.reason)) << update.err;
        EXPECT_EQ(ReadBytes(Hyp()), list);
        EXPECT_TRUE(fs::exists(C("WINDOWS/SYSTEM/ALTLIB.DLL")));
        EXPECT_TRUE(fs::exists(C("WINDOWS/SYSTEM/DRUCKER.DLL")));
        EXPECT_FALSE(fs::exists(outside));
        fs::remove_all(lock);
    }
}

TEST_F(LinkTest, AFileSystemWithoutLocksIsNamedAndTakesNoWriter) {
    // The failure is injected into this process, so the lock class is tried directly and not
    // through the tool. It is reset before the second lock, whose success shows that the failed
    // one, still in scope, holds nothing.
    kettrix::base::FailLocksWith(ENOLCK);
    const CListLock lock("C:\\KETTRIX\\");
    kettrix::base::ResetFailures();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(lock.GetFailure(), CListLock::noLocks);
    const CListLock next("C:\\KETTRIX\\");
    EXPECT_TRUE(next.IsLocked());
}

TEST_F(LinkTest, AModuleWrittenWhileItIsDeletedStaysOrItsBackupHoldsItsLastBytes) {
    const std::size_t size = ReadBytes(Live()).size();
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(Save());
        fs::create_directories(Save());
        Module("WINDOWS/SYSTEM/GRAFIK.DLL", "GRAFIK", "", "the live one");
        Rebuild();
        // Rewritten in place again and again, each time with its own bytes.
        std::atomic<bool> stop{false};
        std::atomic<int> lastInPlace{-1};
        std::thread writer([&] {
            for (int version = 0; !stop; ++version) {
                // Each version is its number filled up with w to the module's size: version 12 is
                // "12" and size - 2 letters. The length stays the same, so it cannot give the
                // rewrite away.
                const std::string bytes = std::to_string(version) +
                                          std::string(size - std::to_string(version).size(), 'w');
                // Opening for reading and writing neither truncates nor creates. Once the module
                // is gone the open fails and the writer ends, instead of making a new file under
                // its name.
                std::ofstream out(Live(), std::ios::binary | std::ios::in | std::ios::out);
                if (!out) {
                    return;
                }
                out << bytes;
                out.close();
                // A version counts just when the name is still there after the close; a write that
                // ended in a file already removed need not be in the backup.
                if (fs::exists(Live())) {
                    lastInPlace = version;
                }
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const ToolRun run = Run({"delete", "C:\\WINDOWS\\SYSTEM\\GRAFIK.DLL", "--yes", "--force"});
        stop = true;
        writer.join();
        if (fs::exists(Live())) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(Contains(run.err, "w\xC3\xA4hrend des Sicherns ver\xC3\xA4ndert"))
                << run.err;
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string backup = ReadBytes(Save() / "GRAFIK.DLL");
        // atoi reads the number up to the first w. With 41 recorded last, a backup of 41 or 42
        // passes and one of 40 has lost bytes; 42 can occur when that write was done but the name
        // was gone before it could be recorded.
        EXPECT_GE(std::atoi(backup.c_str()), lastInPlace.load()) << "the backup holds older bytes";
    }
}

TEST_F(LinkTest, AListThatCannotBeSavedAfterTheDeletionSaysTheModuleIsGone) {
    Rebuild();
    // The write-protected list lets the deletion itself succeed and the save after it fail. The
    // run exits with 1 although the module is gone, so its message has to say what was done and
    // how to bring the list up to date.
    fs::permissions(Hyp(), fs::perms::owner_read);
    const ToolRun run = Run({"delete", "C:\\WINDOWS\\SYSTEM\\ALTLIB.DLL", "--yes", "--force"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(fs::exists(C("WINDOWS/SYSTEM/ALTLIB.DLL")));
    EXPECT_TRUE(fs::exists(Save() / "ALTLIB.DLL"));
    EXPECT_TRUE(Contains(run.err,
                         "deleted C:\\WINDOWS\\SYSTEM\\ALTLIB.DLL; backup in "
                         "C:\\KETTRIX\\SAVE\\ALTLIB.DLL; HYPERLINK.HYP could not be saved"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, "run `kettrix update`")) << run.err;
    EXPECT_FALSE(Contains(run.err, "as it was")) << run.err;
}

TEST_F(LinkTest, ADiskThatRefusesTheListsWritesIsToldWithItsCause) {
    struct Case {
        const char* what;
        const char* options;
        unsigned long flags;
        const char* cause;
    };
    const Case cases[] = {
        // Room for the folder, SAVE, the list and the lock file, and no file more.
        {"no room for the new list file", "size=64k,nr_inodes=4", 0, "the disk is full"},
        // The lock file cannot be made there: no writer starts, and the reason is the medium's.
        {"write-protected", "size=64k", MS_RDONLY, "the disk is write-protected"},
    };
    Rebuild();
    const fs::path programDir = C("KETTRIX");
    const fs::path kept = m_machine.prefix() / "kettrix-before";
    fs::rename(programDir, kept);
    fs::create_directories(programDir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kettrix::testing::Mount disk(programDir, c.options);
        if (!disk.mounted()) {
            GTEST_SKIP() << "no tmpfs here";
        }
        fs::create_directory(programDir / "SAVE");
        fs::copy_file(kept / "HYPERLIN.HYP", Hyp());
        // In the first case this file takes the last of the four inodes, so the lock file is
        // already there and the new list file is what finds no room.
        std::ofstream(programDir / "HYPERLIN.LCK").put('\0');
        // The disk is mounted writable, filled and then remounted read-only, as the list and the
        // lock file could not be put there otherwise.
        if (c.flags != 0) {
            ASSERT_EQ(mount(nullptr, programDir.c_str(), nullptr, MS_REMOUNT | c.flags, nullptr),
                      0);
        }
        const std::string list = ReadBytes(Hyp());
        const ToolRun run = Run({"rebuild"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Contains(run.err, c.cause)) << run.err;
        // Without its first letter the word matches Permission and permission alike.
        EXPECT_FALSE(Contains(run.err, "ermission")) << run.err;
        EXPECT_FALSE(Contains(run.err, "access denied")) << run.err;
        EXPECT_EQ(ReadBytes(Hyp()), list);
    }
}

} // namespace
