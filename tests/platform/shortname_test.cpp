// 8.3 names: which host names are short names, what DOS makes of typed names, wildcards.
#include <gtest/gtest.h>
#include <set>

#include "platform/machine/shortname.h"

using namespace kettrix::machine;

TEST(ShortName, ValidityFollowsFatRules) {
    // A short name has one to eight characters, then optionally a dot and one to three more.
    // TOOLONGNAME has eleven and DLLX four, so both fail. Lower case, spaces, a second dot and
    // bytes beyond ASCII are also refused.
    const std::pair<const char*, bool> cases[] = {
        {"KERNEL.EXE", true},
        {"A", true},
        {"VBRUN300.DLL", true},
        {"$~-_#!.@^", true},
        {"$~-_#!", true},
        {"kernel.exe", false},
        {"TOOLONGNAME.DLL", false},
        {"A.DLLX", false},
        {".GIT", false},
        {"A.", false},
        {"A.B.C", false},
        {"SPACE X.DLL", false},
        {"", false},
        {"UMLAUT\xC4.DLL", false},
    };
    for (const auto& [name, valid] : cases) {
        EXPECT_EQ(IsShortName(name), valid) << name;
    }
}

TEST(ShortName, TypedNamesAreUpperCasedAndCutAsDosDoes) {
    // Each part is cut on its own: the nine letters of hyperlink lose the last, and TEXT becomes
    // TEX. A trailing dot is dropped, while "." and ".." pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"hyperlink.hyp", "HYPERLIN.HYP"},
        {"Kernel.Exe", "KERNEL.EXE"},
        {"README.TEXT", "README.TEX"},
        {"FOO.", "FOO"},
        {"..", ".."},
        {".", "."},
    };
    for (const auto& [typed, normal] : cases) {
        // The fallback text makes a wrongly rejected name show up as a readable mismatch instead
        // of an exception.
        EXPECT_EQ(NormalizeTypedName(typed).value_or("<invalid>"), normal) << typed;
    }
    for (const char* bad : {"A.B.C", "*.DLL", "A?.DLL", "A B", "A:B", ".HIDDEN", "", "A\"B"}) {
        EXPECT_FALSE(NormalizeTypedName(bad)) << bad;
    }
}

TEST(ShortName, AliasesTakeTheFirstFreeNumber) {
    std::set<std::string> taken{"LONGFI~1.DLL", "LONGFI~2.DLL"};
    // Captures taken by reference, so the names inserted further down count as well.
    auto isTaken = [&](const std::string& alias) { return taken.count(alias) > 0; };
    EXPECT_EQ(MakeAlias("longfilename.dll", isTaken), "LONGFI~3.DLL");
    // The space is dropped before the stem is cut to six characters, which leaves room for "~1".
    EXPECT_EQ(MakeAlias("my file.text", isTaken), "MYFILE~1.TEX");
    // A leading dot starts no extension, so the alias has none.
    EXPECT_EQ(MakeAlias(".git", isTaken), "GIT~1");
    EXPECT_EQ(MakeAlias("\xC4\xD6.dll", isTaken), "_~1.DLL");
    // Numbers 1 and 2 are already in the set and inserting them again changes nothing. With 1 to 9
    // taken, the suffix "~10" needs three places, so the stem shrinks from six letters to five and
    // the name stays at eight.
    for (int i = 1; i <= 9; ++i) {
        taken.insert("LONGFI~" + std::to_string(i) + ".DLL");
    }
    EXPECT_EQ(MakeAlias("longfilename.dll", isTaken), "LONGF~10.DLL");
}

TEST(ShortName, MasksMatchInFcbForm) {
    // Name and extension are compared position by position, as if padded with blanks. "A?C"
    // therefore needs C in third place, which AC lacks, while the "?" in "DL?" accepts the blank
    // after DL. "*." asks for a blank extension.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"KERNEL.EXE", "*.*", true}, {"README", "*.*", true},   {"A.DLL", "*.DLL", true},
        {"A.DLL", "*.dll", true},    {"A.EXE", "*.DLL", false}, {"ABC.DLL", "A?C.*", true},
        {"AC.DLL", "A?C.*", false},  {"A.DLL", "A*.D*", true},  {"README", "*.", true},
        {"README.TXT", "*.", false}, {"X.DLL", "X.DLL", true},  {"X.DL", "X.DL?", true},
    };
    for (const auto& [name, mask, match] : cases) {
        EXPECT_EQ(MatchesMask(name, mask), match) << name << " ~ " << mask;
    }
}
