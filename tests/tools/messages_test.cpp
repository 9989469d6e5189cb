// What the tool tells the user, one row per behaviour: the command on a small machine, its exit
// code and a phrase of what it says on standard output or standard error.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "linkdb/listlock.h"
#include "tests/support/build_copy.h"
#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace kettrix::testing {
namespace {

namespace fs = std::filesystem;

// Checks the tool's wording by running it on small machines and looking for a phrase in its
// output. Most behaviours are rows of a table that Check walks: it builds a new machine, lets the
// row's setup change it, runs the command and compares exit code and phrase. Behaviours that need
// a held lock, a copied build, several runs or exact output have tests of their own. Where a
// command needs a list, the modules must be on the disk before Listed or Rebuild writes it.
const char* const kTool = KETTRIX_BINARY_DIR "/bin/kettrix";

// The machine of a row: drive C: with WINDOWS\SYSTEM and KETTRIX, and what the row puts there.
using Setup = std::function<void(TempMachine&)>;

// One row for Check. The phrase may stand in either output stream, and need only be the part of
// the message that matters.
struct Case {
    const char* behaviour;
    Setup setup;
    std::vector<std::string> args; // "{C}" stands for drive C:'s host folder
    int exitCode;
    const char* phrase;
};

ToolRun RunOn(const TempMachine& machine, const std::vector<std::string>& args) {
    return RunTool(kTool, machine.prefix(), args);
}

// The module is named LIB inside whatever the file is called, and the path is relative to drive
// C:.
void WriteLibrary(TempMachine& machine, const std::string& relative) {
    machine.WriteFile('C', relative, NeBuilder().Module("LIB").Import("KERNEL").Build());
}

// ASSERT_EQ works only in a function that returns void, and leaves only this one: after a failed
// rebuild the test is marked failed but its caller goes on.
void Rebuild(TempMachine& machine) {
    const ToolRun run = RunOn(machine, {"rebuild"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

// A listed library; the list that a rebuild wrote.
void Listed(TempMachine& machine) {
    WriteLibrary(machine, "WINDOWS/SYSTEM/LIB.DLL");
    Rebuild(machine);
}

// Listed runs first so that LIB.DLL is on the disk for the row that deletes it; then 40 equal
// bytes replace the list that the rebuild wrote.
void DamagedList(TempMachine& machine) {
    Listed(machine);
    machine.WriteFile('C', "KETTRIX/HYPERLIN.HYP", std::string(40, '\x7F'));
}

void Nothing(TempMachine&) {
}

// Works on its own copy, so the row stays as written. The first {C} of an argument is replaced:
// "{C}/WINDOWS" becomes the host folder followed by "/WINDOWS".
std::vector<std::string> Expanded(const TempMachine& machine, std::vector<std::string> args) {
    for (std::string& arg : args) {
        const std::size_t at = arg.find("{C}");
        if (at != std::string::npos) {
            arg.replace(at, 3, machine.Host('C').string());
        }
    }
    return args;
}

void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A new machine for each row, so a list deleted or damaged in one cannot change the result
        // of the next.
        TempMachine machine;
        c.setup(machine);
        const ToolRun run = RunOn(machine, Expanded(machine, c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_NE((run.out + run.err).find(c.phrase), std::string::npos) << run.out << run.err;
    }
}

// The four commands given a damaged list must refuse it with the same phrase. For the text file
// the phrase stops at the bracket and leaves the reason open. The cut module keeps its first 70
// bytes, so its tables reach past the end of the file.
TEST(MessagesTest, FailuresSayWhyAndFail) {
    Check({
        {"refs of a damaged module tells the reader's reason",
         [](TempMachine& m) { m.WriteFile('C', "CUT.DLL", NeBuilder().Build().substr(0, 70)); },
         {"refs", "C:\\CUT.DLL"},
         1,
         "a table is cut off at byte offset"},
        {"missing names a listed module gone from the disk",
         [](TempMachine& m) {
             // The rebuild has to see the file before it is removed; otherwise the list would not
             // name it and there would be nothing to miss.
             Listed(m);
             fs::remove(m.Host('C', "WINDOWS/SYSTEM/LIB.DLL"));
         },
         {"missing"},
         1,
         "C:\\WINDOWS\\SYSTEM\\LIB.DLL: no longer on the disk; run `kettrix update`"},
        {"dump rejects a damaged list with reason and offset",
         DamagedList,
         {"dump"},
         1,
         "is not a HyperLink list (rejected: "},
        {"remove rejects it in the same words",
         DamagedList,
         {"remove", "C:\\A.DLL"},
         1,
         "is not a HyperLink list (rejected: "},
        {"delete rejects it in the same words",
         DamagedList,
         {"delete", "--yes", "C:\\WINDOWS\\SYSTEM\\LIB.DLL"},
         1,
         "is not a HyperLink list (rejected: "},
        {"update rejects it in the same words",
         DamagedList,
         {"update"},
         1,
         "is not a HyperLink list (rejected: "},
        {"a text file is no list",
         [](TempMachine& m) { m.WriteFile('C', "TEXT.TXT", "root:x:0:0:root:/root:/bin/sh\n"); },
         {"dump", "C:\\TEXT.TXT"},
         1,
         "is not a HyperLink list ("},
    });
}

// Operands come as DOS paths and as host paths, and both must lead to the same file or refusal.
// HYPERLINK has nine letters, so the first row finds the list under its DOS name HYPERLIN.HYP.
TEST(MessagesTest, EveryCommandTakesTheSamePathsAndSaysTheSameOfThem) {
    Check({
        {"a host path typed with the long name is cut to 8.3 as DOS would",
         Listed,
         {"dump", "{C}/KETTRIX/HYPERLINK.HYP"},
         0,
         "C:\\WINDOWS\\SYSTEM\\LIB.DLL"},
        {"info of a directory",
         Nothing,
         {"info", "C:\\WINDOWS"},
         1,
         "C:\\WINDOWS: is a directory, not a file"},
        {"dump of a directory",
         Nothing,
         {"dump", "C:\\WINDOWS"},
         1,
         "C:\\WINDOWS: is a directory, not a file"},
        {"refs of a host directory",
         Nothing,
         {"refs", "{C}/WINDOWS"},
         1,
         "is a directory, not a file"},
        {"a drive that machine.ini does not have",
         Nothing,
         {"info", "Q:\\FOO.DLL"},
         1,
         "drive Q: is not configured in machine.ini"},
        {"an empty operand is a usage error", Nothing, {"info", ""}, 2, "an empty operand"},
        {"info of a DOS program",
         [](TempMachine& m) { m.WriteFile('C', "DOS.EXE", PlainDosFile(300)); },
         {"info", "C:\\DOS.EXE"},
         1,
         "not a Windows module (DOS program)"},
        {"info of a text file",
         [](TempMachine& m) { m.WriteFile('C', "README.EXE", std::string(200, 'x')); },
         {"info", "C:\\README.EXE"},
         1,
         "is not an executable"},
        {"remove takes the host path of a listed file",
         Listed,
         {"remove", "{C}/WINDOWS/SYSTEM/LIB.DLL"},
         0,
         "removed C:\\WINDOWS\\SYSTEM\\LIB.DLL"},
    });
}

// Rows with exit code 0 are warnings: the command still does its work and only adds the advice.
// The others stop with 1.
TEST(MessagesTest, TheUserIsLedToTheNextStep) {
    Check({
        {"no list yet", Nothing, {"unused"}, 1, "run `kettrix rebuild` first"},
        {"a prefix without machine.ini says how to make one",
         [](TempMachine& m) { fs::remove(m.prefix() / "machine.ini"); },
         {"machine"},
         1,
         "has no machine.ini: write one"},
        {"a key before any section names its line",
         [](TempMachine& m) {
             std::ofstream(m.prefix() / "machine.ini") << "C = fixed, drive_c\n";
         },
         {"machine"},
         1,
         "machine.ini:1: key 'C' before any section"},
        {"a Windows directory that is not there is a warning",
         [](TempMachine& m) { fs::remove_all(m.Host('C', "WINDOWS")); },
         {"rebuild"},
         0,
         "warning: the windows directory C:\\WINDOWS (windows = in machine.ini) is not on"},
        {"a drive folder that is a file points at image:",
         [](TempMachine& m) {
             // The folder has to go first, since a file cannot be created under the name of an
             // existing directory.
             fs::remove_all(m.Host('C'));
             std::ofstream(m.Host('C')) << "not a folder";
         },
         {"machine"},
         0,
         "is a file; for a disk image write image:FILE"},
    });
}

TEST(MessagesTest, AWriterThatWaitsForTheLockIsToldWhoHoldsIt) {
    TempMachine machine;
    Listed(machine);
    CListLock::SetHolder("pid 4242, kettrix delete"); // this process stands in for it
    // The lock lasts as long as this object, so it is still held while the tool runs below.
    const CListLock held("C:\\KETTRIX\\");
    // Without the lock the removal would simply succeed and the test would say nothing about
    // waiting.
    ASSERT_TRUE(held.IsLocked());
    const ToolRun run = RunOn(machine, {"remove", "C:\\WINDOWS\\SYSTEM\\LIB.DLL"});
    EXPECT_EQ(run.exitCode, 1);
    // The process number is invented, so this text can only come from the holder set above.
    EXPECT_NE(run.err.find("another Kettrix (pid 4242, kettrix delete) is changing the list"),
              std::string::npos)
        << run.err;
}

// Graphviz's libraries are loaded for a picture only, from a module beside the platform's
// libraries; without the module the text still comes, and a picture says what is missing.
TEST(MessagesTest, DotLoadsTheDrawingModuleForAPictureOnly) {
    const std::string module = "libkettrix_graph_drawing.so";
    // Looks in the build itself, not in the copy made below, to tell a build without Graphviz from
    // one whose module was taken away.
    if (!fs::exists(BuiltLibraryFolder() / "kettrix" / module)) {
        GTEST_SKIP() << "a build without Graphviz has no drawing module";
    }
    TempMachine machine;
    machine.WriteFile('C', "APP.EXE", NeBuilder().Module("APP").Build());
    Listed(machine);
    // The copy holds the tool but not the drawing module. Working on a copy leaves the build whole
    // for other tests.
    const fs::path bin = CopyOfBuild(machine.prefix() / "install", {"kettrix"}, {module});
    const fs::path tool = bin / "kettrix";
    // Text output needs no Graphviz, so it must succeed even here.
    EXPECT_EQ(RunTool(tool, machine.prefix(), {"dot"}).exitCode, 0);
    const fs::path svg = machine.prefix() / "links.svg";
    const ToolRun drawn =
        RunTool(tool, machine.prefix(), {"dot", "--format", "svg", "-o", svg.string()});
    EXPECT_EQ(drawn.exitCode, 1);
    EXPECT_NE(drawn.err.find("kettrix dot: --format svg needs the drawing module, which cannot be "
                             "loaded: " +
                             module),
              std::string::npos)
        << drawn.err;
    // A failed drawing must not leave an empty or partial picture behind.
    EXPECT_FALSE(fs::exists(svg));
    // ldd lists the libraries that the loader would bring in at start, so libgvc must not be among
    // them.
    const ToolRun libraries = RunTool("/usr/bin/ldd", machine.prefix(), {tool.string()});
    EXPECT_EQ(libraries.out.find("libgvc"), std::string::npos) << libraries.out;
}

TEST(MessagesTest, DotDrawsOneModulesNeighbourhood) {
    TempMachine machine;
    machine.WriteFile('C', "APP.EXE", NeBuilder().Module("APP").Import("LIB").Build());
    machine.WriteFile('C', "OTHER.EXE", NeBuilder().Module("OTHER").Build());
    // Listed also rebuilds, so APP.EXE and OTHER.EXE have to be written before it to get into the
    // list.
    Listed(machine);
    const ToolRun text = RunOn(machine, {"dot", "--module", "C:\\APP.EXE", "--depth", "1"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("\"C:\\\\APP.EXE\" -> \"C:\\\\WINDOWS\\\\SYSTEM\\\\LIB.DLL\""),
              std::string::npos)
        << text.out;
    // OTHER.EXE has no link to APP.EXE in either direction and so lies outside its neighbourhood.
    EXPECT_EQ(text.out.find("OTHER.EXE"), std::string::npos) << text.out;
    const fs::path svg = machine.prefix() / "links.svg";
    const ToolRun drawn =
        RunOn(machine, {"dot", "--module", "C:\\APP.EXE", "--format", "svg", "-o", svg.string()});
    // Both outcomes are accepted, because Graphviz is optional in a build; the exit code tells
    // which one applies.
    if (drawn.exitCode == 0) {
        std::ifstream in(svg);
        // The empty braces make the end iterator, so the whole file is read.
        const std::string start((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(start.find("<svg"), std::string::npos);
    } else { // a build without Graphviz says what to install
        EXPECT_EQ(drawn.exitCode, 1);
        EXPECT_NE(drawn.err.find("install the Debian package libgraphviz-dev"), std::string::npos)
            << drawn.err;
    }
    // These mistakes give exit code 2 on a machine that has no list, so they are found before a
    // missing list could fail the command with 1.
    Check({
        {"dot of an unknown format",
         Nothing,
         {"dot", "--format", "gif", "-o", "x"},
         2,
         "--format is dot, svg or png"},
        {"a picture needs a file", Nothing, {"dot", "--format", "png"}, 2, "needs -o FILE"},
    });
}

TEST(MessagesTest, ProgressIsALinePerPhaseAndDriveAndQuietIsSilent) {
    TempMachine machine;
    // Thirty folders, D0 to D29, each with its own LIB.DLL, since one folder cannot hold the name
    // twice.
    for (int i = 0; i < 30; ++i) {
        // Appended: GCC 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
        WriteLibrary(machine, std::string("D").append(std::to_string(i)).append("/LIB.DLL"));
    }
    const ToolRun rebuild = RunOn(machine, {"rebuild"});
    EXPECT_EQ(rebuild.exitCode, 0) << rebuild.err;
    // The whole text is compared, so one more line, such as one for each of the 30 modules, would
    // fail the test.
    EXPECT_EQ(rebuild.err, "reading C: 1 folders\nanalysing 0 of 30 modules (0%)\n");
    const ToolRun quiet = RunOn(machine, {"update", "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    // Joining both streams checks with one comparison that neither got any text.
    EXPECT_EQ(quiet.out + quiet.err, "");
}

TEST(MessagesTest, AMistypedPrefixIsSaidToBeNew) {
    TempMachine machine;
    // The run's output files lie in the prefix it is given; env sets the one the tool sees.
    const ToolRun run =
        RunTool("/usr/bin/env", machine.prefix(),
                {"KETTRIX_PREFIX=" + (machine.prefix() / "typo").string(), kTool, "machine"});
    // A prefix that does not exist yet is no error: the machine is created, and only the notice
    // lets the user spot the typing mistake.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("created a new machine in " + (machine.prefix() / "typo").string() +
                           " (sample tree); edit"),
              std::string::npos)
        << run.err;
}

} // namespace
} // namespace kettrix::testing
