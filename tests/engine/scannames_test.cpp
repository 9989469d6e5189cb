// The names of one scan in one buffer: read back in order as entered, whatever their length
// (one byte of length up to 127, more beyond) or bytes, and nothing left in what was moved away.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/modulescan.h"

namespace {

std::vector<std::string> ReadAll(const ScanNames& names) {
    ScanNames::Reader reader(names);
    std::vector<std::string> read;
    for (std::size_t n = 0; n < names.size(); ++n) {
        read.emplace_back(reader.Next());
    }
    return read;
}

TEST(ScanNamesTest, NamesReadBackInOrderWhateverTheirLength) {
    const std::vector<std::string> names = {"KERNEL",
                                            "",
                                            std::string(127, 'A'),
                                            std::string(128, 'B'),
                                            std::string(300, 'C'),
                                            std::string("NUL\0BYTE", 8),
                                            std::string(20000, 'D'),
                                            "VBRUN300"};
    ScanNames scan;
    for (const std::string& name : names) {
        scan.Add(name);
    }
    EXPECT_EQ(ReadAll(scan), names);
    EXPECT_EQ(ReadAll(ScanNames(scan)), names);
}

TEST(ScanNamesTest, ClearedNamesAreGatheredAgain) {
    ScanNames scan;
    scan.Add(std::string(300, 'C'));
    scan.Clear();
    EXPECT_EQ(scan.size(), 0u);
    scan.Add("SHELL", ".DLL");
    EXPECT_EQ(ReadAll(scan), std::vector<std::string>{"SHELL.DLL"});
}

TEST(ScanNamesTest, ASuffixBelongsToItsName) {
    ScanNames scan;
    scan.Add("GDI", ".DLL");
    scan.Add(std::string(126, 'X'), ".DLL");
    scan.Add("THREED.VBX");
    EXPECT_EQ(ReadAll(scan),
              (std::vector<std::string>{"GDI.DLL", std::string(126, 'X') + ".DLL", "THREED.VBX"}));
}

TEST(ScanNamesTest, WhatIsMovedFromHoldsNoNames) {
    ScanNames scan;
    scan.Add("USER", ".DLL");
    ScanNames moved(std::move(scan));
    // The state moved from is the point here: the moves promise an empty one.
    EXPECT_EQ(scan.size(), 0u); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(ReadAll(moved), std::vector<std::string>{"USER.DLL"});
    ScanNames assigned;
    assigned = std::move(moved);
    EXPECT_EQ(moved.size(), 0u); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(ReadAll(assigned), std::vector<std::string>{"USER.DLL"});
}

} // namespace
