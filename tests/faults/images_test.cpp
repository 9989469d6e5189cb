// Crafted disk images against the built tool, each its own run: VMDK descriptors whose extents
// leave the image's folder are refused before the image library reads them, naming the extent.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "linkdb/hyperlinklist.h"
#include "tests/support/disk_image.h"
#include "tests/support/ne_builder.h"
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

// A module of an image drive whose clusters cannot all be read (its chain leads back on itself):
// the run fails naming the drive, the image and the file, and the list stays as it was.
TEST(ImageFaultTest, AReadFaultInsideAnImageFailsTheRunAndKeepsTheList) {
    kettrix::testing::TempMachine machine;
    const auto disk = kettrix::testing::DiskImage::Partitioned(machine.prefix() / "d.img",
                                                               {{16, 16 * 1024, "WIN31"}});
    kettrix::testing::NeBuilder builder;
    builder.Module("BIG").Segment(std::string(64 * 1024, 'b'));
    disk.Put("::/BIG.DLL", builder.Build()); // the first file: clusters from 2 on
    std::string bytes;
    {
        std::ifstream in(disk.file(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t volume = disk.Offset();
    const auto word = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[volume + at]) |
                                        static_cast<unsigned char>(bytes[volume + at + 1]) << 8);
    };
    const std::size_t fatSize = word(0x16) * word(0x0B);
    for (int copy = 0; copy < bytes[volume + 0x10]; ++copy) {
        const std::size_t entry = volume + word(0x0E) * word(0x0B) + copy * fatSize + 3 * 2;
        bytes[entry] = 2; // cluster 3 leads back to cluster 2
        bytes[entry + 1] = 0;
    }
    std::ofstream(disk.file(), std::ios::binary | std::ios::trunc) << bytes;
    const auto tool = [&](const char* command) {
        return kettrix::testing::RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", machine.prefix(),
                                         {command});
    };
    ASSERT_EQ(tool("rebuild").exitCode, 0);
    std::ofstream(machine.prefix() / "machine.ini", std::ios::trunc)
        << "[drives]\nC = fixed, " << machine.Host('C').string()
        << "\nD = fixed, image:" << disk.file().string() << "\n";
    const fs::path hyp = machine.Host('C', "KETTRIX/HYPERLIN.HYP");
    std::string before;
    {
        std::ifstream in(hyp, std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const char* command : {"rebuild", "update"}) {
        const auto run = tool(command);
        EXPECT_EQ(run.exitCode, 1) << command << run.err;
        EXPECT_NE(run.err.find("drive D: " + disk.file().string() + ": file \\BIG.DLL"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("HYPERLINK.HYP is unchanged"), std::string::npos) << run.err;
        std::ifstream in(hyp, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before) << command;
    }
}

} // namespace
