// A module far larger than any real one (a sparse file of 256 MB with an NE header) against
// the built tool: it is analysed in bounded memory, and names anywhere in it are found,
// across the place where the whole-file read stops and the scan goes on in parts.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "engine/modulescan.h"
#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;

TEST(BigModuleTest, ASparseModuleOfHundredsOfMegabytesIsScannedWhole) {
    kettrix::testing::TempMachine machine;
    const fs::path host = machine.Host('C', "APPS/HUGE.DLL");
    fs::create_directories(host.parent_path());
    kettrix::testing::NeBuilder builder;
    builder.Module("HUGE").Import("KERNEL");
    std::ofstream(host, std::ios::binary) << builder.Build();
    fs::resize_file(host, 256ull << 20);
    const int fd = open(host.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::pair<off_t, std::string> names[] = {
        {static_cast<off_t>(kWholeReadLimit) - 4, " ACROSS.DLL "}, // split by the first part
        {static_cast<off_t>(kWholeReadLimit) + 5000, " NEXT.VBX "},
        {(256ll << 20) - 20, " LAST.DLL"},
    };
    for (const auto& [at, text] : names) {
        ASSERT_EQ(pwrite(fd, text.data(), text.size(), at), static_cast<ssize_t>(text.size()));
    }
    close(fd);
    const auto run = kettrix::testing::RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", machine.prefix(),
                                               {"refs", "C:\\APPS\\HUGE.DLL"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ACROSS.DLL\nKERNEL.DLL\nLAST.DLL\nNEXT.VBX\n");
    const auto rebuild =
        kettrix::testing::RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", machine.prefix(), {"rebuild"});
    EXPECT_EQ(rebuild.exitCode, 0) << rebuild.err;
    EXPECT_NE(rebuild.out.find("1 modules"), std::string::npos) << rebuild.out;
}

} // namespace
