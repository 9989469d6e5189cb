// Windows-1252 conversion and collation.
#include "platform/window/cp1252.h"

#include <gtest/gtest.h>

namespace cp = kettrix::cp1252;

TEST(Cp1252, ConvertsTheBytesThatDifferFromLatin1) {
    EXPECT_EQ(cp::ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(cp::ToUtf8("\x84\x93\x9F"), "\u201E\u201C\u0178");
    EXPECT_EQ(cp::ToUtf8("L\xF6schen"), "L\u00F6schen");
    EXPECT_EQ(cp::FromUtf8("da\u00DF \u20AC"), "da\xDF \x80");
}

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(cp::FromUtf8(cp::ToUtf8(all)), all);
}

TEST(Cp1252, CharactersOutsideBecomeQuestionMarks) {
    EXPECT_EQ(cp::FromUtf8("a\u4E2Db\U0001F600c"), "a?b?c");
}

TEST(Cp1252, CollatesWithoutCaseAndWithAccentsAsTieBreakers) {
    struct Case {
        const char* lower;
        const char* higher;
    };
    const Case ordered[] = {
        {"apfel", "\xC4pfel"},          // same letters: the plain one first
        {"\xC4pfel", "Birne"},          // Ä sorts with A, not after Z as bytes would
        {"\xD6l", "zebra"},             // Ö sorts with O
        {"C:\\A\\B.DLL", "C:\\AB.DLL"}, // symbols before letters
        {"FILE9", "FILEA"},             // digits before letters
        {"AB", "abc"},
    };
    for (const Case& c : ordered) {
        EXPECT_LT(cp::CompareNoCase(c.lower, c.higher), 0) << c.lower << " < " << c.higher;
        EXPECT_GT(cp::CompareNoCase(c.higher, c.lower), 0) << c.higher << " > " << c.lower;
    }
    EXPECT_EQ(cp::CompareNoCase("C:\\WINDOWS\\Sys.DLL", "c:\\windows\\SYS.dll"), 0);
}
