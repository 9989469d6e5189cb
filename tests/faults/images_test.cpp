// Crafted disk images against the built tool, each its own run: VMDK descriptors whose extents
// leave the image's folder are refused before the image library reads them, naming the extent.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;

TEST(ImageFaultTest, AVmdkDescriptorWhoseExtentLeavesItsFolderIsRefused) {
    kettrix::testing::TempMachine machine;
    const fs::path images = machine.prefix() / "images";
    fs::create_directories(images / "inner");
    std::ofstream(machine.prefix() / "outside.img", std::ios::binary) << std::string(8192, '\0');
    std::ofstream(images / "inner" / "disk-flat.img", std::ios::binary) << std::string(8192, '\0');
    fs::create_symlink(machine.prefix() / "outside.img", images / "link-flat.img");
    const std::string extents[] = {
        (machine.prefix() / "outside.img").string(), // absolute
        "../outside.img",                            // up and out
        "inner/../../outside.img",
        "link-flat.img", // a link in the folder to a file outside it
        "C:\\\\disk.img",
    };
    for (const std::string& extent : extents) {
        const fs::path descriptor = images / "crafted.vmdk";
        std::ofstream(descriptor, std::ios::trunc)
            << "# Disk DescriptorFile\nversion=1\nCID=fffffffe\nparentCID=ffffffff\n"
               "createType=\"monolithicFlat\"\n\n# Extent description\nRW 16 FLAT \""
            << extent << "\" 0\n";
        std::ofstream(machine.prefix() / "machine.ini", std::ios::trunc)
            << "[drives]\nC = fixed, " << machine.Host('C').string()
            << "\nD = fixed, image:" << descriptor.string() << "\n";
        const auto run = kettrix::testing::RunTool(KETTRIX_BINARY_DIR "/bin/kettrix",
                                                   machine.prefix(), {"rebuild"});
        EXPECT_EQ(run.exitCode, 1) << extent;
        EXPECT_NE(run.err.find("names the extent \"" + extent + "\""), std::string::npos)
            << run.err;
    }
}

} // namespace
