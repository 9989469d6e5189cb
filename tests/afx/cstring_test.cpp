// CString: construction, comparison, slicing, searching, case, formatting and buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/afx.h"

namespace {

// These tests fix what CString yields for ordinary and for borderline arguments: null text,
// embedded zero bytes, slices beyond either end, bytes above 0x7F and text written straight into
// its buffer. Each works on local strings and compares whole results, so they are independent of
// one another. The last one repeats construction, copying, moving and appending over a range of
// lengths, because the storage behind a string changes with its length while its behaviour must
// not.
TEST(CStringTest, ConstructsFromTextCharactersAndCounts) {
    EXPECT_TRUE(CString().IsEmpty());
    // The cast selects the text constructor; a null pointer there counts as empty text.
    EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
    EXPECT_EQ(CString("abc").GetLength(), 3);
    EXPECT_EQ(CString('x', 3), "xxx");
    // The count decides, not the first zero byte: strlen would give 1 here.
    EXPECT_EQ(CString("a\0b", 3).GetLength(), 3);
}

TEST(CStringTest, ComparesUnsignedBytesAndLetterCase) {
    EXPECT_EQ(CString("C:\\A.DLL"), "C:\\A.DLL");
    EXPECT_NE(CString("C:\\A.DLL"), "c:\\a.dll");
    // As signed chars, 0xE4 would be -28 and sort before 'Z', which is 90; as unsigned bytes it is
    // 228.
    EXPECT_LT(CString("Z"), CString("\xE4")); // 0xE4 sorts after ASCII as an unsigned byte
    EXPECT_LT(CString("AB"), "ABC");
    EXPECT_GT(CString("b").Compare("a"), 0);
}

TEST(CStringTest, ConcatenatesAndIndexes) {
    CString path("C:\\WINDOWS");
    path += '\\';
    path += "SYSTEM";
    EXPECT_EQ(path, "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(path + "\\" + CString("X.DLL"), "C:\\WINDOWS\\SYSTEM\\X.DLL");
    // Plain text on the left needs an operator outside the class, as a member could only serve a
    // CString on that side.
    EXPECT_EQ("D:" + CString("\\"), "D:\\");
    EXPECT_EQ(path[0], 'C');
    path.SetAt(0, 'D');
    EXPECT_EQ(path.GetAt(0), 'D');
    path.Empty();
    EXPECT_TRUE(path.IsEmpty());
}

TEST(CStringTest, SlicesClampToTheString) {
    const CString text("C:\\TOOLS\\PROG.EXE");
    EXPECT_EQ(text.Left(3), "C:\\");
    EXPECT_EQ(text.Left(100), text);
    // A negative count gives an empty string, and so does a start beyond the 17 characters, as in
    // Mid(40) below; neither is an error.
    EXPECT_EQ(text.Left(-1), "");
    EXPECT_EQ(text.Mid(9), "PROG.EXE");
    EXPECT_EQ(text.Mid(9, 4), "PROG");
    EXPECT_EQ(text.Mid(40), "");
    EXPECT_EQ(text.Right(4), ".EXE");
    EXPECT_EQ(text.Right(99), text);
}

TEST(CStringTest, FindsFirstAndLast) {
    const CString text("C:\\TOOLS\\PROG.EXE");
    EXPECT_EQ(text.Find('\\'), 2);
    EXPECT_EQ(text.ReverseFind('\\'), 8);
    EXPECT_EQ(text.Find("PROG"), 9);
    EXPECT_EQ(text.Find('/'), -1);
    EXPECT_EQ(text.ReverseFind('/'), -1);
    EXPECT_EQ(text.Find("prog"), -1);
}

TEST(CStringTest, UpperCasesAsciiLettersOnly) {
    // '[' follows 'Z' and '`' and '{' enclose 'a' to 'z' in ASCII, so a range check that is off by
    // one would change them. 0xE4 and 0xFC are lower-case letters in the Windows code page and
    // still stay as they are.
    CString text("abz\xE4\xFC[`{ AZ");
    text.MakeUpper();
    EXPECT_EQ(text, "ABZ\xE4\xFC[`{ AZ");
}

TEST(CStringTest, FormatsLikePrintf) {
    CString text("old");
    text.Format("%s has %d records (%04X)", "LIST", 42, 0xBEEF);
    EXPECT_EQ(text, "LIST has 42 records (BEEF)");
    text.Format("%s", "");
    EXPECT_TRUE(text.IsEmpty());
    const std::string longer(1000, 'q');
    // The result of 1001 characters shows that Format sizes its storage by the output and does not
    // cut it.
    text.Format("%s!", longer.c_str());
    EXPECT_EQ(text.GetLength(), 1001);
}

TEST(CStringTest, BufferIsWritableAndReleasedToItsLength) {
    CString text("ab");
    std::strcpy(text.GetBuffer(10), "C:\\DIR");
    // Without an argument the length is taken from the terminating zero, which strcpy has written
    // after 6 characters.
    text.ReleaseBuffer();
    EXPECT_EQ(text, "C:\\DIR");
    std::memcpy(text.GetBuffer(4), "WXYZ", 4);
    // memcpy wrote four bytes and no terminator, so the length has to be passed; 2 keeps just
    // "WX".
    text.ReleaseBuffer(2);
    EXPECT_EQ(text, "WX");
}

// Short strings live inside the object, longer ones in a block of their own: every operation
// gives the same bytes on both sides of that line and across it.
TEST(CStringTest, LongAndShortStringsBehaveAlike) {
    for (int nLength : {0, 1, 38, 39, 40, 41, 78, 79, 200}) {
        SCOPED_TRACE(nLength);
        const std::string expected(static_cast<std::size_t>(nLength), 'p');
        CString text('p', nLength);
        EXPECT_EQ(text.View(), expected);
        // View carries its own length, while strlen goes through the conversion to LPCSTR and so
        // checks that a zero byte stands right behind the text.
        EXPECT_EQ(std::strlen(text), expected.size());

        CString copy(text);
        CString moved(std::move(copy));
        EXPECT_EQ(moved, text);
        copy = moved;
        moved = std::move(copy);
        EXPECT_EQ(moved, text);

        CString doubled(text);
        // Source and target are the same object: if appending moves the text to a larger block,
        // the old bytes must survive until they are copied. Length 39 becomes 78 this way.
        doubled += doubled;
        EXPECT_EQ(doubled.View(), expected + expected);
        // The slice is taken from the string it is then assigned to; dropping the first nLength
        // characters leaves the original half.
        doubled = doubled.Mid(nLength);
        EXPECT_EQ(doubled, text);

        CString grown("C:\\");
        // Appending single characters takes the string through each length from 3 to nLength + 3,
        // crossing the storage change in the middle of its growth.
        for (int i = 0; i < nLength; ++i) {
            grown += 'p';
        }
        EXPECT_EQ(grown.View(), "C:\\" + expected);
        grown.Empty();
        EXPECT_TRUE(grown.IsEmpty());
        EXPECT_EQ(std::strlen(grown), 0u);
        grown = text;
        EXPECT_EQ(grown, text);
    }
}

} // namespace
