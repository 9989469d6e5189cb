// The NE file builder that the module, engine and FGUTIL tests share: the bytes it promises.
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "module/ne_bytes.h"
#include "tests/module/ne_test_util.h"
#include "tests/support/ne_builder.h"

namespace kettrix::testing {
namespace {

// Low byte first: 34 12 gives 0x1234. The shift binds tighter than the |, so it moves only the
// second byte, and at() throws when the offset lies outside the file.
std::uint16_t WordAt(const std::string& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                                      static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
}

TEST(NeBuilder, HeadersPointAtTablesInLinkerOrder) {
    const NeBuilder builder = NeBuilder().Module("M").Import("KERNEL").Segment("code").Resource(
        NeId::Number(2), NeId::Number(1), "r");
    const std::string bytes = builder.Build();
    const NeLayout at = builder.Layout();
    EXPECT_EQ(bytes.substr(0, 2), "MZ");
    EXPECT_EQ(WordAt(bytes, 0x3C), at.neHeader);
    EXPECT_EQ(bytes.substr(at.neHeader, 2), "NE");
    EXPECT_EQ(bytes[at.neHeader + 0x36], 2);
    // Header words count from the NE header while the layout holds offsets from the start of the
    // file, hence the sum. The word at 0x3C above is already a file offset and is compared
    // directly.
    EXPECT_EQ(at.neHeader + WordAt(bytes, at.neHeader + 0x22), at.segmentTable);
    EXPECT_EQ(at.neHeader + WordAt(bytes, at.neHeader + 0x24), at.resourceTable);
    EXPECT_EQ(at.neHeader + WordAt(bytes, at.neHeader + 0x26), at.residentNames);
    EXPECT_EQ(at.neHeader + WordAt(bytes, at.neHeader + 0x28), at.moduleRefs);
    EXPECT_EQ(at.neHeader + WordAt(bytes, at.neHeader + 0x2A), at.importedNames);
    EXPECT_EQ(at.neHeader + WordAt(bytes, at.neHeader + 0x04), at.entryTable);
    EXPECT_LT(at.segmentTable, at.resourceTable);
    EXPECT_LT(at.resourceTable, at.residentNames);
    EXPECT_LT(at.entryTable, at.nonResidentNames);
    EXPECT_EQ(bytes.size(), at.size);
    // A count byte, the name and a zero ordinal word. The explicit length keeps the zero bytes, at
    // which a plain C string would end.
    EXPECT_EQ(bytes.substr(at.residentNames, 4), std::string("\x01M\0\0", 4));
    // The table opens with an empty name, a single zero byte, so the first real name sits at
    // offset 1.
    EXPECT_EQ(bytes.substr(at.importedNames, 8), std::string("\0\x06KERNEL", 8));
    EXPECT_EQ(bytes.substr(at.data, 4), "code");
}

TEST(NeBuilder, WithoutResourcesTheResourceTableSharesTheResidentNamesOffset) {
    const NeLayout at = NeBuilder().Module("M").Layout();
    EXPECT_EQ(at.resourceTable, at.residentNames);
}

TEST(NeBuilder, RepeatedImportsShareOneImportedName) {
    const NeBuilder builder = NeBuilder().Import("A").Import("B").Import("A").ModuleReference(0x77);
    const std::string bytes = builder.Build();
    const NeLayout at = builder.Layout();
    // References are offsets into the imported names: A is at 1, B at 3, and the second A reuses
    // 1. ModuleReference stores its 0x77 as given, with no name behind it.
    EXPECT_EQ(bytes.substr(at.moduleRefs, 8), Word(1) + Word(3) + Word(1) + Word(0x77));
    // The escapes are octal because A and B are hex digits: "\x01A" would be read as the one byte
    // 0x1A.
    EXPECT_EQ(bytes.substr(at.importedNames, at.entryTable - at.importedNames),
              std::string("\0\1A\1B", 5));
}

TEST(NeBuilder, NamedResourceIdsPointAtCountedNamesInTheTable) {
    const NeBuilder builder = NeBuilder().Resource(NeId::Name("TYPE"), NeId::Name("NAME"), "data");
    const std::string bytes = builder.Build();
    const std::size_t table = builder.Layout().resourceTable;
    EXPECT_EQ(WordAt(bytes, table), 4); // alignment shift
    // The first type entry follows the shift word, and its id is an offset from the start of the
    // resource table, where the counted name stands.
    const std::uint16_t typeId = WordAt(bytes, table + 2);
    // Past the shift word (2) and the type header (8), the resource's id lies 6 bytes into its own
    // entry.
    const std::uint16_t resourceId = WordAt(bytes, table + 2 + 8 + 6);
    EXPECT_EQ(bytes.substr(table + typeId, 5), "\x04TYPE");
    EXPECT_EQ(bytes.substr(table + resourceId, 5), "\x04NAME");
    // The entry's first word gives the data position in units of 1 << 4 = 16 bytes, so 0x10 would
    // mean file offset 0x100. Widening to size_t first keeps the shifted value whole.
    EXPECT_EQ(bytes.substr(std::size_t{WordAt(bytes, table + 2 + 8)} << 4, 4), "data");
}

TEST(NeBuilder, DamageAndPlacementOptions) {
    const NeBuilder builder = NeBuilder()
                                  .Module("FAR")
                                  .NeHeaderAt(0x400)
                                  .Set(NeField::ModuleRefCount, 9)
                                  .NonResidentNamesAt(0x12345678)
                                  .Trailer("tail");
    const std::string bytes = builder.Build();
    EXPECT_EQ(bytes.substr(0x400, 2), "NE");
    EXPECT_EQ(WordAt(bytes, 0x400 + 0x1E), 9);
    // This field is a four-byte offset from the start of the file. The builder has to store it as
    // given, although the file ends long before that position.
    EXPECT_EQ(bytes.substr(0x400 + 0x2C, 4), Dword(0x12345678));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "tail");
    NeRecord info(ReadNeImportedNamesFromBytes(bytes.data(), bytes.size(), "FAR"));
    EXPECT_FALSE(info); // nine module references where none are stored
}

TEST(NeBuilder, TextsLongerThan255BytesAreRefused) {
    // Names are stored behind a single count byte, so 255 is the longest that fits. Import must
    // refuse the text by itself, without waiting for Build.
    EXPECT_THROW(NeBuilder().Module(std::string(256, 'x')).Build(), std::invalid_argument);
    EXPECT_THROW(NeBuilder().Import(std::string(256, 'x')), std::invalid_argument);
}

TEST(NeBuilder, NonNeFiles) {
    const std::string dos = PlainDosFile(100, 0x1C);
    EXPECT_EQ(dos.size(), 100u);
    // The second argument lands at 0x18, the DOS relocation table offset. By convention a value of
    // 0x40 or more there announces a newer header, so 0x1C marks a plain DOS program and the 0x40
    // below a file with a stub.
    EXPECT_EQ(WordAt(dos, 0x18), 0x1C);
    const std::string pe = ForeignStubFile(std::string("PE\0\0", 4));
    EXPECT_EQ(pe.substr(WordAt(pe, 0x3C), 4), std::string("PE\0\0", 4));
    EXPECT_EQ(WordAt(pe, 0x18), 0x40);
}

} // namespace
} // namespace kettrix::testing
