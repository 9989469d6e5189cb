// FGUTIL's file and module checks: CRC-32, the quick NE test, and the library-name table.
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "fgutil/fgutil.h"
#include "platform/win16.h"
#include "tests/support/temp_machine.h"

namespace {

// Checks CHECKFILE, ISWINDOWSFILE, CHECKDLL and GETDLLS against files built byte by byte on a
// temporary machine. Word and NeWithImports make the bytes, and Put stores them under C:\KETTRIX
// and returns the DOS path to pass on. CHECKDLL fills a table that stays behind after the call,
// and Names empties it through GETDLLS, so a test has to call CHECKDLL before Names.
std::string Word(unsigned value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The few NE fields CHECKDLL reads: header at 0x40, module references and imported names;
// `tail` follows the imported names.
std::string NeWithImports(const std::vector<std::string>& imports, const std::string& tail = "") {
    std::string file(0x40, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    file.replace(0x3C, 2, Word(0x40));
    std::string header(0x40, '\0');
    header[0] = 'N';
    header[1] = 'E';
    header.replace(0x1E, 2, Word(static_cast<unsigned>(imports.size())));
    // Both table offsets count from the NE header, not from the start of the file. The header is
    // 0x40 bytes long, so the references follow it directly; two imports take 4 bytes and put the
    // names at 0x44, which is 0x84 in the file.
    const unsigned refTable = 0x40;
    const unsigned namesTable = refTable + 2 * static_cast<unsigned>(imports.size());
    header.replace(0x28, 2, Word(refTable));
    header.replace(0x2A, 2, Word(namesTable));
    std::string refs;
    std::string names(1, '\0'); // offset 0 is never a name
    for (const std::string& name : imports) {
        // The offset is taken before the name is appended, so it points at the name's length byte.
        // For KERNEL and user the references are 1 and 8, since KERNEL takes one length byte and
        // six characters.
        refs += Word(static_cast<unsigned>(names.size()));
        names += static_cast<char>(name.size()) + name;
    }
    return file + header + refs + names + tail;
}

class ChecksTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine machine;

    std::string Put(const std::string& bytes, const char* name = "MOD.DLL") {
        machine.WriteFile('C', std::string("KETTRIX/") + name, bytes);
        return std::string("C:\\KETTRIX\\") + name;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Room for 14 characters and the terminator.
        char buffer[15];
        // Each call hands out the next name; 0 marks the end of the table and ends the loop.
        while (int16_t length = GETDLLS(buffer)) {
            EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer));
            names.emplace_back(buffer);
        }
        return names;
    }
};

TEST_F(ChecksTest, CheckFileIsZlibsCrc32OfTheContent) {
    std::mt19937 random(42);
    // The sizes lie on both sides of 32768, where one read block ends and the next begins. The
    // fixed seed makes a failure repeatable.
    for (std::size_t size : {0u, 1u, 4096u, 32767u, 32768u, 100000u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        const std::string path = Put(bytes);
        const uLong expected =
            crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(size));
        EXPECT_EQ(CHECKFILE(path.c_str()), expected) << size;
    }
    EXPECT_EQ(CHECKFILE(Put("123456789").c_str()), 0xCBF43926u); // the CRC-32 check value
    // A missing file, a directory and a null path all give 0, which is also the CRC of an empty
    // file, so 0 alone does not tell a caller which it was.
    EXPECT_EQ(CHECKFILE("C:\\KETTRIX\\NONE.DLL"), 0u);
    EXPECT_EQ(CHECKFILE("C:\\KETTRIX"), 0u);
    EXPECT_EQ(CHECKFILE(nullptr), 0u);
}

TEST_F(ChecksTest, IsWindowsFileLooksForNeWithinTheFirst512Bytes) {
    auto at = [](unsigned offset, const char* signature, std::size_t size) {
        std::string file(size, '\0');
        file.replace(0x3C, 2, Word(offset));
        // The signature goes in only if both bytes fit, because replacing at the very end would
        // lengthen the file and spoil the size under test.
        if (offset + 2 <= size) {
            file.replace(offset, 2, signature);
        }
        return file;
    };
    // 0x1FE is the last offset at which two bytes still end within 512. In the offset 0 case NE
    // does stand at 0 and the answer is still 0. The 0x3D byte file holds only the first half of
    // the offset word.
    const std::tuple<const char*, std::string, int16_t> cases[] = {
        {"NE at 0x80", at(0x80, "NE", 1024), 1},
        {"NE at 0x1FE", at(0x1FE, "NE", 1024), 1},
        {"NE at 0x200", at(0x200, "NE", 1024), 0},
        {"PE at 0x80", at(0x80, "PE", 1024), 0},
        {"offset 0", at(0, "NE", 1024), 0},
        {"short file with NE", at(0x40, "NE", 0x42), 1},
        {"NE cut by the end", at(0x40, "NE", 0x41), 0},
        {"shorter than the offset word", std::string(0x3D, '\0'), 0},
    };
    for (const auto& [what, bytes, expected] : cases) {
        EXPECT_EQ(ISWINDOWSFILE(Put(bytes).c_str()), expected) << what;
    }
    EXPECT_EQ(ISWINDOWSFILE("C:\\KETTRIX\\NONE.DLL"), 0);
}

TEST_F(ChecksTest, ImportsGetDllAppendedOnlyWithoutADot) {
    EXPECT_EQ(CHECKDLL(Put(NeWithImports({"KERNEL", "user"})).c_str()), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"KERNEL.DLL", "user.DLL"}));
    EXPECT_EQ(GETDLLS(nullptr), 0); // stays 0, and touches no buffer
    // A new CHECKDLL replaces the earlier table instead of adding to it.
    CHECKDLL(Put(NeWithImports({"MSOLE2.VBX", "GDI"})).c_str());
    EXPECT_EQ(Names(), (std::vector<std::string>{"MSOLE2.VBX", "GDI.DLL"}));
}

TEST_F(ChecksTest, ScanFindsUpperCaseSuffixesWithUpToEightNameCharacters) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside the text; a plain literal would end at the first
    // one.
    const std::string tail = "x KERNEL.DLL y mylib.dll z mylib.DLL ABCDEFGH.DLL ABCDEFGHI.DLL "
                             "\0.DLL  .VBX tools\\grid.VBX W\0I\0D\0E.DLL kernel.DLL"s;
    // The 10 is the import plus nine upper-case suffixes in the tail, counting the bare .DLL and
    // .VBX. Names gives six, because those two empty names and two repeats of KERNEL.DLL are not
    // handed out.
    EXPECT_EQ(CHECKDLL(Put(NeWithImports({"KERNEL"}, tail)).c_str()), 10);
    EXPECT_EQ(Names(), (std::vector<std::string>{"KERNEL.DLL", "MYLIB.DLL", "ABCDEFGH.DLL",
                                                 "BCDEFGHI.DLL", "GRID.VBX", "E.DLL"}));
}

TEST_F(ChecksTest, DoublesCollapseToTheFirstWhateverTheCase) {
    // The return value still counts doubles: two imports and one scanned name make 3, while
    // GETDLLS hands out one. The import came first, so its spelling stays.
    EXPECT_EQ(CHECKDLL(Put(NeWithImports({"Kernel", "KERNEL"}, " KERNEL.DLL")).c_str()), 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Kernel.DLL"}));
}

TEST_F(ChecksTest, NamesAcrossA32KBlockBorderAreLost) {
    const std::size_t headerSize = NeWithImports({}).size();
    // The padding puts SPL in the last three bytes of the first 32768. With no imports the headers
    // take 129 bytes, so it is 32636 spaces long. The second block then begins with IT.DLL, which
    // is found as a name of its own.
    const std::string file =
        NeWithImports({}, std::string(32768 - headerSize - 3, ' ') + "SPLIT.DLL");
    ASSERT_EQ(file.substr(32768 - 3, 3), "SPL"); // the first block ends here
    CHECKDLL(Put(file).c_str());
    EXPECT_EQ(Names(), (std::vector<std::string>{"IT.DLL"}));
}

TEST_F(ChecksTest, MoreThan99NamesKeepTheFirst99DistinctOnes) {
    std::string tail;
    // Three rounds of 150 names give 450 hits for 99 places. The first round alone fills them, so
    // the last name kept is N98.
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (int i = 0; i < 150; ++i) {
            tail += " N" + std::to_string(i) + ".DLL";
        }
    }
    EXPECT_EQ(CHECKDLL(Put(NeWithImports({}, tail)).c_str()), 99);
    const auto names = Names();
    ASSERT_EQ(names.size(), 99u);
    EXPECT_EQ(names.front(), "N0.DLL");
    EXPECT_EQ(names.back(), "N98.DLL");
}

TEST_F(ChecksTest, OverlongImportsAndBrokenTablesAreSkippedSafely) {
    EXPECT_EQ(CHECKDLL(Put(NeWithImports({"VERYLONGNAME", "GDI"})).c_str()), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"GDI.DLL"}));

    std::string broken = NeWithImports({"GDI"}, " USER.DLL");
    // The header starts at 0x40, so this overwrites the word at 0x6A. The import GDI is lost, but
    // the scan of the bytes does not depend on the tables and still finds USER.DLL.
    broken.replace(0x40 + 0x2A, 2, Word(0xFFF0)); // imported names far beyond the file
    EXPECT_EQ(CHECKDLL(Put(broken).c_str()), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"USER.DLL"}));

    std::string noHeader = std::string(0x3C, '\0') + Word(0xFFFF) + " LIB.DLL";
    EXPECT_EQ(CHECKDLL(Put(noHeader).c_str()), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"LIB.DLL"}));

    EXPECT_EQ(CHECKDLL(Put("").c_str()), 0);
    EXPECT_EQ(CHECKDLL("C:\\KETTRIX\\NONE.DLL"), 0);
    // LIB.DLL from the check before is gone, so files that yield nothing do not leave old names
    // behind.
    EXPECT_EQ(Names(), std::vector<std::string>{});
}

} // namespace
