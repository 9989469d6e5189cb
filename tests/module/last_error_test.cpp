// The readers' last-error query: why a read gave no result, and at which byte of the file.
#include "tests/module/ne_test_util.h"

namespace kettrix::testing {
namespace {

using NeLastErrorTest = NeReaderTest;

// Reads the low 16 bits of the header offset that the DOS header keeps at 0x3C, low byte first:
// bytes 00 04 give 0x400. The BYTE casts matter where char is signed, since 0x80 would otherwise
// turn negative and spoil the result.
DWORD NeHeaderAt(const std::string& bytes) {
    return static_cast<BYTE>(bytes[0x3C]) | (static_cast<BYTE>(bytes[0x3D]) << 8);
}

TEST_F(NeLastErrorTest, AFileThatCannotBeOpenedGivesItsDosError) {
    // Another file makes the folder exist, so the first path fails for the missing file (2) and
    // not for the folder (3).
    Put("MZ", "OTHER.DLL");
    for (const auto& [path, nDosError] : {std::pair{"C:\\MODULES\\NONE.DLL", 2u},    // file
                                          std::pair{"C:\\NOWHERE\\NONE.DLL", 3u}}) { // path
        EXPECT_EQ(ReadNeModuleInfo(path), nullptr);
        const NeReadError error = GetNeLastError();
        EXPECT_EQ(error.nStatus, NE_ERROR_OPEN);
        EXPECT_EQ(error.nOpenError, nDosError);
        EXPECT_EQ(error.dwOffset, 0u);
    }
}

TEST_F(NeLastErrorTest, EachFailureIsToldWithTheOffsetWhereItHappened) {
    const std::string module = NeBuilder().Module("LIB").Import("KERNEL").Build();
    const DWORD ne = NeHeaderAt(module);
    std::string badNe = module;
    // This turns "NE" into "PE" while the MZ header stays intact, so the error must carry the
    // offset ne and not 0.
    badNe[ne] = 'P';
    struct Case {
        const char* name;
        std::string bytes;
        int nStatus;
        DWORD dwOffset;
    } const cases[] = {
        {"shorter than the DOS header", "MZ", NE_ERROR_SHORT_READ, 0},
        {"no MZ signature", std::string(64, 'x'), NE_ERROR_SIGNATURE, 0},
        {"no NE signature", badNe, NE_ERROR_SIGNATURE, ne},
        {"NE header cut off", module.substr(0, ne + 10), NE_ERROR_SHORT_READ, ne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset names the start of the structure being read, not the byte where the data ran
        // out: cutting the file at ne + 10 still reports ne. The 64 x's fill a whole DOS header,
        // so that case reaches the signature check.
        EXPECT_EQ(Imports(c.bytes), nullptr);
        const NeReadError error = GetNeLastError();
        EXPECT_EQ(error.nStatus, c.nStatus);
        EXPECT_EQ(error.dwOffset, c.dwOffset);
    }
}

TEST_F(NeLastErrorTest, ATableCutOffIsToldWithinTheFile) {
    const std::string module = NeBuilder().Module("LIB").Import("KERNEL").Build();
    // The NE header is 64 bytes long, so it is complete here and the tables behind it are missing.
    // The check below is a lower bound, leaving open which table is missed first.
    const std::string cut = module.substr(0, NeHeaderAt(module) + 64);
    EXPECT_EQ(Info(cut), nullptr);
    const NeReadError error = GetNeLastError();
    EXPECT_EQ(error.nStatus, NE_ERROR_SHORT_READ);
    EXPECT_GE(error.dwOffset, NeHeaderAt(module) + 64);
}

TEST_F(NeLastErrorTest, ASegmentTableNoBlockHoldsIsToldAsNoMemoryNotAsCutOff) {
    std::string module = NeBuilder().Module("LIB").Import("KERNEL").Build();
    const DWORD ne = NeHeaderAt(module);
    module[ne + 0x1C] = '\xFF'; // 65535 segments: a table of more bytes than a local block
    module[ne + 0x1D] = '\xFF';
    // At 8 bytes an entry the table would take 524280 bytes, which this small file lacks as well.
    // The expected status therefore requires the memory failure to be reported ahead of a short
    // read.
    EXPECT_EQ(Info(module), nullptr);
    EXPECT_EQ(GetNeLastError().nStatus, NE_ERROR_NO_MEMORY);
}

TEST_F(NeLastErrorTest, ASuccessfulReadClearsTheError) {
    // The failing read comes first so that there is an error for the successful one to clear.
    EXPECT_EQ(Info("MZ"), nullptr);
    EXPECT_NE(Info(NeBuilder().Module("LIB").Build()), nullptr);
    EXPECT_EQ(GetNeLastError().nStatus, NE_READ_COMPLETE);
    EXPECT_EQ(GetNeLastError().dwOffset, 0u);
}

} // namespace
} // namespace kettrix::testing
