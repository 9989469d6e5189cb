// The byte scan of reference extraction: the basic cases, names split across chunks, and the
// fast scan agreeing with the per-byte window.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "module/refscan.h"

namespace {

using Names = std::vector<std::string>;

// Feeds the bytes to one scanner, piece by piece, so a name can be found across a border only
// through what the scanner keeps between calls. The last piece may be shorter. nChunk must be at
// least 1, or the loop would not advance; empty input makes no call to Scan.
template <class Scanner> Names ScanInChunks(std::string_view bytes, std::size_t nChunk) {
    Scanner scanner;
    Names names;
    // Copies each name, because a string_view does not own its text.
    const refscan::NameSink sink = [&](std::string_view name) { names.emplace_back(name); };
    for (std::size_t at = 0; at < bytes.size(); at += nChunk) {
        const std::size_t n = std::min(nChunk, bytes.size() - at);
        scanner.Scan(reinterpret_cast<const BYTE*>(bytes.data() + at), n, sink);
    }
    return names;
}

struct Case {
    const char* what;
    std::string bytes;
    Names names;
};

// Takes numbers so that zero bytes and values from 0x80 can be written; a plain literal would end
// at its first zero.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values) {
        s.push_back(static_cast<char>(v));
    }
    return s;
}

// The expected names are in order of appearance, with repeats. The literal with 0xC4 is written in
// two parts because the C and D after it would otherwise be read as further hex digits.
const Case kCases[] = {
    {"path ending in a library name", "load tools\\mylib.dll now", {"MYLIB.DLL"}},
    {"nine and more name characters give the last eight", "VERYLONGNAME.Dll", {"LONGNAME.DLL"}},
    {"wide characters first in the file",
     Bytes({0x61, 0, 0x2E, 0, 0x76, 0, 0x62, 0, 0x78, 0}),
     {"A.VBX"}},
    {"NUL bytes join texts", std::string("FOO\0BAR.DLL", 11), {"FOOBAR.DLL"}},
    {"a blank ends the name", "(c) x.dll", {"X.DLL"}},
    {"tilde is a name character", "~abc.dll", {"~ABC.DLL"}},
    {"candidate beginning with the dot is dropped", "x..dll", {}},
    {"suffix at the very start of the file", ".DLL", {}},
    {"lower case is collected upper case", "gdi.exe user.dll", {"USER.DLL"}},
    {"bytes from 0x80 end a name",
     "AB\xC4"
     "CD.DLL",
     {"CD.DLL"}},
    {"the walk passes at most eight", "ABCDEFGHI.VBX", {"BCDEFGHI.VBX"}},
    {"every name character", "^!$%&~+-.DLL _#09.VBX", {"^!$%&~+-.DLL", "_#09.VBX"}},
    {"repeated names are each reported", "A.DLL A.DLL", {"A.DLL", "A.DLL"}},
    {"other suffixes are ignored", "A.EXE B.DRV C.DL D.DLX", {}},
    {"a dot inside the suffix", "A.D.LL", {}},
    {"no file", "", {}},
};

class RefScanCases : public ::testing::TestWithParam<Case> {};

TEST_P(RefScanCases, BothScannersCollectTheNamesOnEveryChunking) {
    const Case& c = GetParam();
    // Small pieces put borders inside names and suffixes; 0x5FFF is longer than any case, so each
    // is also scanned whole.
    for (std::size_t nChunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{0x5FFF}}) {
        EXPECT_EQ(ScanInChunks<CReferenceWindow>(c.bytes, nChunk), c.names) << nChunk;
        EXPECT_EQ(ScanInChunks<CReferenceScanner>(c.bytes, nChunk), c.names) << nChunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, RefScanCases, ::testing::ValuesIn(kCases));

// The name takes positions 21 to 29 of 51 bytes, so pieces of 22 to 29 bytes have their first
// border inside it. Comparing with a list of one name also catches a second report after the
// border.
TEST(RefScan, NameSplitAcrossChunksIsFoundOnce) {
    const std::string bytes = std::string(20, 'x') + " SPLIT.DLL " + std::string(20, 'y');
    for (std::size_t nChunk = 1; nChunk < bytes.size(); ++nChunk) {
        EXPECT_EQ(ScanInChunks<CReferenceScanner>(bytes, nChunk), Names{"SPLIT.DLL"}) << nChunk;
    }
}

TEST(RefScan, WindowHoldsTheLastTwelveCharacters) {
    CReferenceWindow window;
    EXPECT_EQ(std::string(window.window().data(), 12), std::string(12, ' '));
    // The zero byte is skipped and takes no place: 15 bytes give 14 characters, of which the first
    // two, A and B, have moved out.
    const std::string text("ab\0cdefghijklmn", 15);
    window.Scan(reinterpret_cast<const BYTE*>(text.data()), 15, [](std::string_view) {});
    EXPECT_EQ(std::string(window.window().data(), 12), "CDEFGHIJKLMN");
}

// Dense random bytes over the characters that matter, on random chunkings.
TEST(RefScan, FastScanAgreesWithTheWindowOnRandomInput) {
    // The fixed seed gives the same inputs on every run, so a failing round can be repeated.
    std::mt19937 random(6);
    // The length 19 includes the literal's closing zero. With the three added, 4 of the 22
    // characters are zero bytes.
    const std::string alphabet = std::string("dlvbxDLVBX.aZ9_ \\\x80", 19) + std::string(3, '\0');
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % 400, ' ');
        for (char& b : bytes) {
            b = alphabet[random() % alphabet.size()];
        }
        const std::size_t nChunk = 1 + random() % 17;
        // The plain window, given everything at once, is the yardstick. The + 1 keeps the piece
        // size above 0 for empty input.
        EXPECT_EQ(ScanInChunks<CReferenceScanner>(bytes, nChunk),
                  ScanInChunks<CReferenceWindow>(bytes, bytes.size() + 1))
            << round;
    }
}

} // namespace
