// The built program: linked against libfgutil.so for GETDRIVETYPEEX alone, and not starting
// without it; no built binary looks for its libraries in the working directory.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kettscan/kettscan_fixture.h"
#include "tests/support/build_copy.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBin = fs::path(KETTRIX_BINARY_DIR) / "bin";
const fs::path kLib = kettrix::testing::BuiltLibraryFolder();

std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.insert(word);
    }
    return words;
}

TEST(DeliverablesTest, KettscanNeedsLibfgutilForGetDriveTypeExAlone) {
    const std::string kettscan = (kBin / "kettscan").string();
    EXPECT_NE(ShellOutput("readelf -d " + kettscan).find("Shared library: [libfgutil.so]"),
              std::string::npos);
    const auto exported = Words(ShellOutput(
        "nm -D --defined-only " + (kLib / "libfgutil.so").string() + " | awk '{print $3}'"));
    const auto undefined =
        Words(ShellOutput("nm -D --undefined-only " + kettscan + " | awk '{print $2}'"));
    std::set<std::string> fromFgutil;
    for (const std::string& name : undefined) {
        if (exported.count(name)) {
            fromFgutil.insert(name);
        }
    }
    EXPECT_EQ(fromFgutil, std::set<std::string>{"GETDRIVETYPEEX"});
}

TEST(DeliverablesTest, KettscanDoesNotStartWithoutLibfgutil) {
    kettrix::testing::TempMachine machine;
    const fs::path bin =
        kettrix::testing::CopyOfBuild(machine.prefix() / "install", {"kettscan"}, {"libfgutil.so"});
    const std::string out =
        ShellOutput("KETTRIX_BACKEND=headless KETTRIX_PREFIX=" + machine.prefix().string() + " " +
                    (bin / "kettscan").string() + "; echo exit=$?");
    EXPECT_NE(out.find("libfgutil.so"), std::string::npos) << out;
    EXPECT_NE(out.find("exit=127"), std::string::npos) << out;
    // Nothing of the program ran: no SAVE was made.
    EXPECT_FALSE(fs::exists(machine.Host('C', "KETTRIX/SAVE")));
}

bool IsElf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    return in && std::string(magic, sizeof magic) == "\x7f"
                                                     "ELF";
}

// The search path of one binary as readelf shows it ("[$ORIGIN:...]"), split at its colons.
std::vector<std::string> SearchPathEntries(const std::string& dynamic) {
    std::vector<std::string> entries;
    std::istringstream lines(dynamic);
    for (std::string line; std::getline(lines, line);) {
        const auto open = line.find('[');
        const auto close = line.rfind(']');
        if ((line.find("(RUNPATH)") == std::string::npos &&
             line.find("(RPATH)") == std::string::npos) ||
            open == std::string::npos || close == std::string::npos || close < open) {
            continue;
        }
        std::istringstream path(line.substr(open + 1, close - open - 1) + ":");
        for (std::string entry; std::getline(path, entry, ':');) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// The loader takes an empty entry of a search path for the working directory, where it would
// look for every library first (and load whatever lies there under a library's name).
TEST(DeliverablesTest, NoBuiltBinarySearchesTheWorkingDirectory) {
    std::vector<fs::path> binaries;
    for (const fs::path& folder : {kBin, kLib}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && IsElf(entry.path())) {
                binaries.push_back(entry.path());
            }
        }
    }
    ASSERT_FALSE(binaries.empty());
    for (const fs::path& binary : binaries) {
        const std::string dynamic = ShellOutput("readelf -d " + binary.string());
        for (const std::string& entry : SearchPathEntries(dynamic)) {
            EXPECT_FALSE(entry.empty()) << binary << dynamic;
        }
    }
}

} // namespace
