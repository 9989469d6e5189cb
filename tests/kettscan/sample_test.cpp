// The sample tree of a fresh default machine: real modules and links on the first start, and the
// program's help file beside it.
#include <filesystem>

#include "tests/kettscan/kettscan_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(SampleTest, AFreshDefaultMachineHoldsTheSampleWithItsLinksAndTheHelpFile) {
    kettrix::testing::TempMachine scratch;
    const fs::path prefix = scratch.prefix() / "fresh";
    const std::string kettrix =
        "KETTRIX_PREFIX=" + prefix.string() + " " KETTRIX_BINARY_DIR "/bin/kettrix ";
    const std::string rebuild = ShellOutput(kettrix + "rebuild");
    EXPECT_NE(rebuild.find("13 modules, 7 links"), std::string::npos) << rebuild;
    EXPECT_TRUE(fs::is_regular_file(prefix / "drive_c/KETTRIX/KETTSCAN.HLP"));
    const std::string info = ShellOutput(kettrix + "info 'C:\\WINDOWS\\SYSTEM\\DRUCKER.DLL'");
    EXPECT_NE(info.find("Beispiel: Druckausgabe"), std::string::npos) << info;
}

} // namespace
