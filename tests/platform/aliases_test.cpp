// Aliases of long host names stay with their names: across listings, reboots of the machine and
// processes, whatever names appear beside them; a damaged or planted table changes nothing else.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/machine/machine.h"
#include "tests/support/temp_machine.h"

namespace fs = std::filesystem;
using kettrix::machine::Current;

namespace {

// Looks at aliases from outside, through the host name that a DOS name leads to. Such a lookup is
// also what gives aliases to new names, so the order of writes and lookups in these tests is part
// of what they check.
class AliasTest : public ::testing::Test {
protected:
    // The host name behind a DOS name of C:\APPS, empty when there is none.
    std::string HostOf(const std::string& alias) {
        const auto location = Current().Locate("C:\\APPS\\" + alias);
        // An empty text cannot be a host name, so tests can compare with it to say that an alias
        // leads nowhere.
        return location.exists ? location.Host().filename().string() : std::string();
    }
    fs::path Table() const { return machine.prefix() / "aliases-C.dat"; }

    kettrix::testing::TempMachine machine;
};

TEST_F(AliasTest, AnAliasStaysWithItsNameWhenNamesSortingBeforeItAppear) {
    machine.WriteFile('C', "APPS/LongLibraryB.dll", "B");
    // This lookup must come before the A file is written. It gives ~1 to B while B is alone;
    // otherwise both names would be new together and A, sorting first, would take ~1.
    ASSERT_EQ(HostOf("LONGLI~1.DLL"), "LongLibraryB.dll");
    machine.WriteFile('C', "APPS/LongLibraryA.dll", "A");
    // The first round asks the running machine, the second one that has to read the table again.
    for (int boot = 0; boot < 2; ++boot) {
        SCOPED_TRACE(boot);
        EXPECT_EQ(HostOf("LONGLI~1.DLL"), "LongLibraryB.dll");
        EXPECT_EQ(HostOf("LONGLI~2.DLL"), "LongLibraryA.dll");
        machine.Reboot(); // a new process reads what the last one gave
    }
    // A name gone keeps its alias for when it comes back (a restore); new names pass it by.
    fs::remove(machine.Host('C', "APPS/LongLibraryB.dll"));
    // Sorts before the others while ~1 leads to no file, yet it gets ~3: the number is still held
    // for B.
    machine.WriteFile('C', "APPS/LongLibrary0.dll", "0");
    EXPECT_EQ(HostOf("LONGLI~1.DLL"), "");
    EXPECT_EQ(HostOf("LONGLI~3.DLL"), "LongLibrary0.dll");
    machine.WriteFile('C', "APPS/LongLibraryB.dll", "B");
    machine.Reboot();
    EXPECT_EQ(HostOf("LONGLI~1.DLL"), "LongLibraryB.dll");
}

// A file whose real name is LONGLI~1.DLL is reached by that name, whatever the table says. The
// long name cannot keep the alias then and takes the next free number.
TEST_F(AliasTest, AShortNameThatTakesARecordedAliasKeepsItAndTheLongNameMoves) {
    machine.WriteFile('C', "APPS/LongLibraryB.dll", "B");
    ASSERT_EQ(HostOf("LONGLI~1.DLL"), "LongLibraryB.dll");
    machine.WriteFile('C', "APPS/LONGLI~1.DLL", "short");
    machine.Reboot();
    EXPECT_EQ(HostOf("LONGLI~1.DLL"), "LONGLI~1.DLL");
    EXPECT_EQ(HostOf("LONGLI~2.DLL"), "LongLibraryB.dll");
}

TEST_F(AliasTest, ManyNamesKeepTheirAliasesWhenOneSortingFirstAppears) {
    constexpr int kNames = 300;
    // LONGLI~1 to ~9, LONGL~10 to ~99, LONG~100 and on.
    auto alias = [](int number) {
        const std::string digits = std::to_string(number);
        return std::string("LONGLI").substr(0, 7 - digits.size()) + "~" + digits + ".DLL";
    };
    for (int i = 0; i < kNames; ++i) {
        // Starting at 1000 gives every name four digits, so that 0000, added later, sorts before
        // them all.
        machine.WriteFile('C', "APPS/LongLibrary" + std::to_string(1000 + i) + ".dll", "x");
    }
    std::map<std::string, std::string> hostOf;
    std::set<std::string> hosts;
    for (int i = 1; i <= kNames; ++i) {
        hostOf[alias(i)] = HostOf(alias(i));
        hosts.insert(hostOf[alias(i)]);
    }
    // 300 different hosts, none of them empty, prove that each alias from 1 to 300 leads to a file
    // of its own.
    EXPECT_EQ(hosts.size(), static_cast<std::size_t>(kNames));
    EXPECT_EQ(hosts.count(""), 0u);
    machine.WriteFile('C', "APPS/LongLibrary0000.dll", "first");
    machine.Reboot();
    for (const auto& [dosName, host] : hostOf) {
        EXPECT_EQ(HostOf(dosName), host) << dosName;
    }
    EXPECT_EQ(HostOf(alias(kNames + 1)), "LongLibrary0000.dll");
}

TEST_F(AliasTest, ADamagedTableIsIgnoredAndWrittenAnew) {
    machine.WriteFile('C', "APPS/LongLibraryB.dll", "B");
    ASSERT_EQ(HostOf("LONGLI~1.DLL"), "LongLibraryB.dll");
    machine.WriteFile('C', "APPS/LongLibraryA.dll", "A");
    // B now has ~1 and A has ~2, the reverse of the order by name. That makes the loss of the
    // table visible below, where the two change places.
    ASSERT_EQ(HostOf("LONGLI~2.DLL"), "LongLibraryA.dll");
    std::string bytes;
    {
        std::ifstream in(Table(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 40u);
    // The second case needs the alias to stand in the table as plain text; if it did not, replace
    // would throw. The last is 1 MiB of zero bytes.
    const std::vector<std::string> damaged = {
        bytes.substr(0, bytes.size() / 2),                          // cut short
        std::string(bytes).replace(bytes.find("LONGLI~2"), 1, "X"), // a flipped character
        "",
        std::string(1 << 20, '\0'),
    };
    for (const std::string& table : damaged) {
        SCOPED_TRACE(table.size());
        // The temporary stream is closed at the end of the statement, so the damage is on disk
        // before the reboot reads it.
        std::ofstream(Table(), std::ios::binary | std::ios::trunc) << table;
        machine.Reboot();
        // As without a table: by host name.
        EXPECT_EQ(HostOf("LONGLI~1.DLL"), "LongLibraryA.dll");
        EXPECT_EQ(HostOf("LONGLI~2.DLL"), "LongLibraryB.dll");
    }
    // The fresh assignment is kept from then on.
    machine.Reboot();
    // Sorts before A but gets ~3, so the aliases come from the rewritten table and not from a new
    // sort.
    machine.WriteFile('C', "APPS/LongLibrary0.dll", "0");
    EXPECT_EQ(HostOf("LONGLI~1.DLL"), "LongLibraryA.dll");
    EXPECT_EQ(HostOf("LONGLI~3.DLL"), "LongLibrary0.dll");
}

TEST_F(AliasTest, ATableThatIsALinkIsReplacedAsANameAndItsTargetStays) {
    const fs::path outside = machine.prefix() / "outside.txt";
    std::ofstream(outside) << "not a table";
    // The link is in place before the first lookup, so the first write of the table meets it.
    fs::create_symlink(outside, Table());
    machine.WriteFile('C', "APPS/LongLibraryB.dll", "B");
    EXPECT_EQ(HostOf("LONGLI~1.DLL"), "LongLibraryB.dll");
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a table");
    // symlink_status looks at the name itself. A plain status would follow a link and find a
    // regular file either way.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Table())));
}

// Processes that give aliases in one folder at once, each to a name of its own: no alias is
// given twice, and each stays what its process gave.
TEST_F(AliasTest, ProcessesAtOnceNeverGiveOneAliasToTwoNames) {
    constexpr int kProcesses = 8;
    int pipes[2];
    // Made before the forks, so that every child inherits the writing end.
    ASSERT_EQ(pipe(pipes), 0);
    std::vector<pid_t> children;
    for (int k = 0; k < kProcesses; ++k) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipes[0]);
            // The child boots for itself, so that it works from the disk and not from the state
            // copied from its parent.
            kettrix::machine::Boot(machine.prefix());
            const std::string name = "LongLibrary" + std::to_string(k) + ".dll";
            machine.WriteFile('C', "APPS/" + name, "x");
            std::string line;
            // There are at most 8 long names in the folder, so the child's own alias has a number
            // from 1 to 8.
            for (int i = 1; i <= kProcesses && line.empty(); ++i) {
                const std::string alias = "LONGLI~" + std::to_string(i) + ".DLL";
                if (HostOf(alias) == name) {
                    line = alias + " " + name + "\n";
                }
            }
            if (line.empty()) {
                line = "none " + name + "\n";
            }
            // One short write to a pipe goes in whole, so lines of different children do not mix.
            const bool written =
                write(pipes[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
            // Leaves without running destructors or the rest of the test, which belong to the
            // parent.
            _exit(written ? 0 : 1);
        }
        children.push_back(pid);
    }
    // The read loop ends when no writing end is open, and the parent's own copy counts too.
    close(pipes[1]);
    // Waiting before reading does not block the children: 8 lines of about 30 bytes fit in the
    // pipe.
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string text;
    char block[512];
    for (ssize_t got; (got = read(pipes[0], block, sizeof block)) > 0;) {
        text.append(block, static_cast<std::size_t>(got));
    }
    close(pipes[0]);
    std::set<std::string> aliases;
    std::istringstream lines(text);
    // The parent must see what the children recorded, not what it knew before the forks.
    machine.Reboot();
    for (std::string alias, name; lines >> alias >> name;) {
        EXPECT_NE(alias, "none") << name;
        EXPECT_TRUE(aliases.insert(alias).second) << alias;
        EXPECT_EQ(HostOf(alias), name);
    }
    EXPECT_EQ(aliases.size(), static_cast<std::size_t>(kProcesses));
}

} // namespace
