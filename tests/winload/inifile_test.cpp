// SYSTEM.INI and WIN.INI read as Windows reads them.
#include <gtest/gtest.h>

#include <string>

#include "winload/inifile.h"

namespace {

using kettrix::winload::IniEntry;
using kettrix::winload::ParseIniText;

// Parses ini text held in memory and checks entries, warnings and the readable flag. Entries
// writes each entry as "section|key|value|line", so one comparison covers content, order and line
// numbers.
std::vector<std::string> Entries(const kettrix::winload::IniFile& ini) {
    std::vector<std::string> out;
    for (const IniEntry& entry : ini.entries) {
        out.push_back(entry.section + "|" + entry.key + "|" + entry.value + "|" +
                      std::to_string(entry.lineNumber));
    }
    return out;
}

TEST(IniFileTest, CommentsBlanksQuotesAndRepeatedKeysAsWindowsReadsThem) {
    const auto ini = ParseIniText("C:\\WINDOWS\\SYSTEM.INI", "; a comment\r\n"
                                                             "[386Enh]\r\n"
                                                             "device = *vpicd\r\n"
                                                             "device=vtdapi.386 ; the timer\r\n"
                                                             "  [ boot ]  \r\n"
                                                             "shell=\"progman.exe\"\r\n"
                                                             "no equals sign here\r\n"
                                                             "drivers=mmsystem.dll   winmm16.dll");
    EXPECT_TRUE(ini.readable);
    EXPECT_TRUE(ini.warnings.empty());
    EXPECT_EQ(Entries(ini),
              (std::vector<std::string>{"386Enh|device|*vpicd|3", "386Enh|device|vtdapi.386|4",
                                        "boot|shell|\"progman.exe\"|6",
                                        "boot|drivers|mmsystem.dll   winmm16.dll|8"}));
}

TEST(IniFileTest, ALongLineIsPassedOverWithItsNumberAndTheRestIsRead) {
    const std::string text = "[boot]\n" + std::string(70000, 'a') + "\ndrivers=a.dll\n";
    const auto ini = ParseIniText("C:\\WINDOWS\\SYSTEM.INI", text);
    ASSERT_EQ(ini.warnings.size(), 1u);
    EXPECT_EQ(ini.warnings[0],
              "C:\\WINDOWS\\SYSTEM.INI:2: a line of 70000 characters, passed over");
    EXPECT_EQ(Entries(ini), std::vector<std::string>{"boot|drivers|a.dll|3"});
}

TEST(IniFileTest, BinaryBytesGiveNoEntries) {
    // The length is given because the text holds a zero byte, where a plain C string would end: 10
    // + 6 + 1 + 1 = 18. Even the entry begun before that byte is dropped.
    const auto ini = ParseIniText("C:\\WINDOWS\\WIN.INI", std::string("[windows]\nload=a\0b", 18));
    EXPECT_FALSE(ini.readable);
    EXPECT_TRUE(ini.entries.empty());
    ASSERT_EQ(ini.warnings.size(), 1u);
    EXPECT_NE(ini.warnings[0].find("C:\\WINDOWS\\WIN.INI: holds binary bytes"), std::string::npos);
}

} // namespace
