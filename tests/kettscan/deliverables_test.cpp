// The built program: linked against libfgutil.so for GETDRIVETYPEEX alone, and not starting
// without it.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/kettscan/kettscan_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBin = fs::path(KETTRIX_BINARY_DIR) / "bin";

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
        "nm -D --defined-only " + (kBin / "libfgutil.so").string() + " | awk '{print $3}'"));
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
    const fs::path dir = machine.prefix() / "install";
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(kBin)) {
        const std::string name = entry.path().filename().string();
        if (name == "kettscan" || (name.starts_with("lib") && name != "libfgutil.so")) {
            fs::copy(entry.path(), dir / name);
        }
    }
    const std::string out =
        ShellOutput("KETTRIX_BACKEND=headless KETTRIX_PREFIX=" + machine.prefix().string() + " " +
                    (dir / "kettscan").string() + "; echo exit=$?");
    EXPECT_NE(out.find("libfgutil.so"), std::string::npos) << out;
    EXPECT_NE(out.find("exit=127"), std::string::npos) << out;
    // Nothing of the program ran: no SAVE was made.
    EXPECT_FALSE(fs::exists(machine.Host('C', "KETTRIX/SAVE")));
}

} // namespace
