// The NE module reader on files built byte by byte: what each reader fills, and what gives no
// result.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "module/ne_bytes.h"
#include "module/nemodule.h"
#include "tests/module/ne_test_util.h"

namespace kettrix::testing {
namespace {

using Strings = std::vector<std::string>;

// The module that most tests here start from. It has two segments, two imports and three
// resources; the two resources of type 2 are added apart, with MYTYPE between them. The entry
// table is six bytes, the five of the literal and one more zero, and its comparison below uses
// that count. Changing a name, count or order here changes the expected values in many tests.
NeBuilder FullModule() {
    return NeBuilder()
        .Module("SAMPLE")
        .ResidentName("WEP", 1)
        .ResidentName("SAMPLEPROC", 2)
        .Description("Sample Library")
        .NonResidentName("HIDDENPROC", 3)
        .Import("KERNEL")
        .Import("USER")
        .Segment(std::string(40, 'C'), 0x0D00)
        .Segment(std::string(8, 'D'), 0x0C01)
        .Resource(NeId::Number(2), NeId::Number(1), "bitmap")
        .Resource(NeId::Name("MYTYPE"), NeId::Name("CONFIG"), "config")
        .Resource(NeId::Number(2), NeId::Name("LOGO"), "logo")
        .EntryTable(std::string("\x01\x01\x01\x10\x00", 5) + '\0');
}

using NeReaderBasics = NeReaderTest;

TEST_F(NeReaderBasics, CompleteReadFillsEveryFieldFromTheFile) {
    const NeBuilder builder = FullModule();
    const std::string bytes = builder.Build();
    const NeRecord info = Info(bytes);
    ASSERT_TRUE(info);
    // The record keeps the DOS path as it was given to the reader, not a host path.
    EXPECT_STREQ(info->pszFileName, "C:\\MODULES\\MOD.DLL");
    EXPECT_EQ(0, std::memcmp(info->abDosHeader, bytes.data(), 64));
    // The builder decides where each table lies, so offsets come from its Layout() and stay right
    // when the module grows.
    EXPECT_EQ(0, std::memcmp(info->abNeHeader, bytes.data() + builder.Layout().neHeader, 64));
    ASSERT_TRUE(info->pEntryTable);
    EXPECT_EQ(0, std::memcmp(info->pEntryTable, bytes.data() + builder.Layout().entryTable, 6));
    ASSERT_TRUE(info->pSegmentTable);
    // Two segments at 8 bytes an entry make the 16 bytes compared.
    EXPECT_EQ(0,
              std::memcmp(info->pSegmentTable, bytes.data() + builder.Layout().segmentTable, 16));
    // Resource offsets and lengths are counted in units of 1 << 4 = 16 bytes.
    EXPECT_EQ(info->wResourceAlignShift, 4);
    EXPECT_STREQ(GetNeModuleName(info.get()), "SAMPLE");
    EXPECT_STREQ(GetNeModuleDescription(info.get()), "Sample Library");
    // The module name is the first resident entry and the description the first non-resident one,
    // so both accessors above read the heads of these lists.
    EXPECT_EQ(Texts(info->pResidentNames), (Strings{"SAMPLE", "WEP", "SAMPLEPROC"}));
    EXPECT_EQ(Texts(info->pNonResidentNames), (Strings{"Sample Library", "HIDDENPROC"}));
    EXPECT_EQ(Texts(info->pImportedNames), (Strings{"KERNEL", "USER"}));
    // Two steps from the head pass SAMPLE and WEP and reach SAMPLEPROC, which was added with
    // ordinal 2.
    EXPECT_EQ(info->pResidentNames->pNext->pNext->wOrdinal, 2);
    EXPECT_EQ(info->pNonResidentNames->pNext->wOrdinal, 3);
    // Imported names share the entry type of the other lists but have no ordinal in the file, so
    // the field stays 0.
    EXPECT_EQ(info->pImportedNames->wOrdinal, 0);
}

// The short reader leaves the fields it does not read at null or zero. Callers can therefore use
// the same record type and accessors: without resident names, the module name is an empty text,
// not a null pointer.
TEST_F(NeReaderBasics, ImportedNamesReaderFillsOnlyNameHeadersAndImports) {
    const std::string bytes = FullModule().Build();
    const NeRecord info = Imports(bytes);
    ASSERT_TRUE(info);
    EXPECT_STREQ(info->pszFileName, "C:\\MODULES\\MOD.DLL");
    EXPECT_EQ(0, std::memcmp(info->abDosHeader, bytes.data(), 64));
    EXPECT_EQ(info->abNeHeader[0], 'N');
    EXPECT_EQ(Texts(info->pImportedNames), (Strings{"KERNEL", "USER"}));
    EXPECT_EQ(info->pEntryTable, nullptr);
    EXPECT_EQ(info->pSegmentTable, nullptr);
    EXPECT_EQ(info->wResourceAlignShift, 0);
    EXPECT_EQ(info->pResourceTypes, nullptr);
    EXPECT_EQ(info->pResidentNames, nullptr);
    EXPECT_EQ(info->pNonResidentNames, nullptr);
    EXPECT_STREQ(GetNeModuleName(info.get()), "");
}

TEST_F(NeReaderBasics, ImportsKeepModuleReferenceOrderIncludingRepeatedOffsets) {
    const NeBuilder builder =
        NeBuilder().Module("APP").Import("KERNEL").Import("USER").Import("KERNEL");
    const std::string bytes = builder.Build();
    // The imported names table begins with one zero byte, so KERNEL starts at offset 1. Its length
    // byte and six letters take 7 bytes, which puts USER at 8. The second KERNEL shares offset 1,
    // so the list must follow the references and not the names table, which would give two names.
    ASSERT_EQ(bytes.substr(builder.Layout().moduleRefs, 6), Word(1) + Word(8) + Word(1));
    // The list owns both records until the loop ends. They are taken by reference because a
    // NeRecord cannot be copied.
    for (const NeRecord& info : {Info(bytes), Imports(bytes)}) {
        ASSERT_TRUE(info);
        EXPECT_EQ(Texts(info->pImportedNames), (Strings{"KERNEL", "USER", "KERNEL"}));
    }
}

// Case and extension are left alone: a caller that compares names has to fold them itself.
TEST_F(NeReaderBasics, ImportedNamesAreTakenExactlyAsStored) {
    const NeRecord info =
        Imports(NeBuilder().Import("vbrun300").Import("MSOLE2.VBX").Import("Gdi").Build());
    ASSERT_TRUE(info);
    EXPECT_EQ(Texts(info->pImportedNames), (Strings{"vbrun300", "MSOLE2.VBX", "Gdi"}));
}

// A module with no imports is a success with a null list. The record tells it apart from a failed
// read, which gives no record.
TEST_F(NeReaderBasics, NoModuleReferencesGiveAnEmptyImportList) {
    const std::string bytes = NeBuilder().Module("FONT").Description("FONTRES").Build();
    for (const NeRecord& info : {Info(bytes), Imports(bytes)}) {
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pImportedNames, nullptr);
    }
}

TEST_F(NeReaderBasics, TextsKeepEveryStoredByteAndReadAsCStrings) {
    const std::string padded("VBAPP\0\0\0", 8);
    const NeRecord info =
        Info(NeBuilder().Module(padded).Description(std::string("Tool\0junk", 9)).Build());
    ASSERT_TRUE(info);
    // The size + 1 takes in the zero that the reader puts after the text: 8 stored bytes, then the
    // terminator as the ninth. Code that needs the padding must not measure the text with strlen,
    // which gives 5 here.
    EXPECT_EQ(0, std::memcmp(info->pResidentNames->pszText, padded.data(), padded.size() + 1));
    EXPECT_STREQ(GetNeModuleName(info.get()), "VBAPP");
    EXPECT_STREQ(GetNeModuleDescription(info.get()), "Tool");
}

// The description must come from the first entry alone. It may not fall through to X, the next
// name, when that entry is empty.
TEST_F(NeReaderBasics, EmptyFirstNonResidentEntryGivesAnEmptyDescription) {
    const NeRecord info =
        Info(NeBuilder().Module("APP").Description("").NonResidentName("X", 1).Build());
    ASSERT_TRUE(info);
    EXPECT_STREQ(GetNeModuleDescription(info.get()), "");
}

TEST_F(NeReaderBasics, EmptyNameTablesGiveEmptyTexts) {
    const NeRecord info = Info(NeBuilder().Build());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pResidentNames, nullptr);
    EXPECT_EQ(info->pNonResidentNames, nullptr);
    // The accessors give an empty text when the list itself is null, so callers can print the
    // result without a check.
    EXPECT_STREQ(GetNeModuleName(info.get()), "");
    EXPECT_STREQ(GetNeModuleDescription(info.get()), "");
}

TEST_F(NeReaderBasics, ModuleWithoutSegmentsHasNoSegmentTable) {
    const NeRecord info = Info(NeBuilder().Module("EMPTY").Build());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pSegmentTable, nullptr);
    // The entry table is present even though the builder was given none, unlike the segment table,
    // which is null when there are no segments.
    EXPECT_NE(info->pEntryTable, nullptr);
}

TEST_F(NeReaderBasics, ResourcesWithIntegerAndNamedIds) {
    const NeRecord info = Info(FullModule().Build());
    ASSERT_TRUE(info);
    const NeResourceType* bitmaps = info->pResourceTypes;
    ASSERT_TRUE(bitmaps);
    // The high bit marks an integer id: 0x8000 | 2 gives 0x8002, and the name pointer stays null.
    // With the bit clear, the id stands for a text, which the reader puts in the name field.
    EXPECT_EQ(bitmaps->wTypeID, 0x8002);
    EXPECT_EQ(bitmaps->pszTypeName, nullptr);
    // Fatal on a mismatch, because the lines below index pResources[1].
    ASSERT_EQ(bitmaps->wCount, 2);
    EXPECT_EQ(bitmaps->pResources[0].wID, 0x8001);
    EXPECT_EQ(bitmaps->pResources[0].pszName, nullptr);
    EXPECT_EQ(bitmaps->pResources[0].wFlags, 0x0030);
    // The 6 bytes of data are rounded up to one whole unit.
    EXPECT_EQ(bitmaps->pResources[0].wLength, 1); // "bitmap" in 16-byte units
    EXPECT_STREQ(bitmaps->pResources[1].pszName, "LOGO");
    const NeResourceType* custom = bitmaps->pNext;
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->wTypeID & 0x8000, 0);
    EXPECT_STREQ(custom->pszTypeName, "MYTYPE");
    ASSERT_EQ(custom->wCount, 1);
    EXPECT_STREQ(custom->pResources[0].pszName, "CONFIG");
    // Three resources give two types, so the LOGO added last was joined to the first type 2 group.
    EXPECT_EQ(custom->pNext, nullptr);
}

TEST_F(NeReaderBasics, ResourceTableAtTheResidentNamesMeansNoResources) {
    const NeRecord info = Info(NeBuilder().Module("NORES").Build());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pResourceTypes, nullptr);
    // The shift is the first word of a resource table. With no table it is not read and stays 0,
    // where the full module has 4.
    EXPECT_EQ(info->wResourceAlignShift, 0);
}

// Target 1 is OS/2 and target 2 is Windows. The same bad offset is passed over for the first and
// refuses the file for the second, which shows that the target decides whether the table is read
// at all.
TEST_F(NeReaderBasics, NonWindowsTargetIgnoresEvenADamagedResourceTable) {
    NeBuilder builder = FullModule();
    builder.TargetOs(1).Set(NeField::ResourceTable, 0xFFF0); // far beyond the end of the file
    const NeRecord os2 = Info(builder.Build());
    ASSERT_TRUE(os2);
    EXPECT_EQ(os2->pResourceTypes, nullptr);
    EXPECT_STREQ(GetNeModuleName(os2.get()), "SAMPLE");
    // The builder is changed in place, so the damaged offset set above is still there.
    EXPECT_FALSE(Info(builder.TargetOs(2).Build()));
}

// A DOS program without a new header is a success, not a rejection: the record has its DOS header,
// and the rest is zero or null. Callers that need an NE module have to look at abNeHeader too,
// since a non-null record does not prove one.
TEST_F(NeReaderBasics, PlainDosProgramGivesAnEmptyRecord) {
    const std::string bytes = PlainDosFile(200, 0x1C);
    for (const NeRecord& info : {Info(bytes), Imports(bytes)}) {
        ASSERT_TRUE(info);
        EXPECT_EQ(0, std::memcmp(info->abDosHeader, bytes.data(), 64));
        EXPECT_EQ(info->abNeHeader[0], 0);
        EXPECT_EQ(info->pImportedNames, nullptr);
        EXPECT_EQ(info->pEntryTable, nullptr);
        EXPECT_STREQ(GetNeModuleName(info.get()), "");
        EXPECT_STREQ(GetNeModuleDescription(info.get()), "");
    }
}

TEST_F(NeReaderBasics, MemoryAndFileReadersAgree) {
    const std::string bytes = FullModule().Build();
    const NeRecord fromFile = Info(bytes);
    const NeRecord fromMemory(ReadNeModuleInfoFromBytes(bytes.data(), bytes.size(), "MEM"));
    ASSERT_TRUE(fromFile && fromMemory);
    // The name given with the bytes is a label copied to the record; it need not be a path.
    EXPECT_STREQ(fromMemory->pszFileName, "MEM");
    EXPECT_EQ(0, std::memcmp(fromFile->abNeHeader, fromMemory->abNeHeader, 64));
    EXPECT_EQ(Texts(fromFile->pResidentNames), Texts(fromMemory->pResidentNames));
    EXPECT_EQ(Texts(fromFile->pImportedNames), Texts(fromMemory->pImportedNames));
    EXPECT_EQ(Texts(fromFile->pNonResidentNames), Texts(fromMemory->pNonResidentNames));
    const NeRecord importsFromMemory(
        ReadNeImportedNamesFromBytes(bytes.data(), bytes.size(), "MEM"));
    ASSERT_TRUE(importsFromMemory);
    EXPECT_EQ(Texts(importsFromMemory->pImportedNames), (Strings{"KERNEL", "USER"}));
}

TEST_F(NeReaderBasics, MissingFileGivesNoResult) {
    EXPECT_EQ(ReadNeModuleInfo("C:\\MODULES\\NONE.DLL"), nullptr);
    EXPECT_EQ(ReadNeImportedNames("C:\\NOWHERE\\NONE.DLL"), nullptr);
}

// Files that neither reader accepts.
struct Rejected {
    // Shown by SCOPED_TRACE, so that a failure in the loop names its file.
    const char* name;
    std::string bytes;
};

// Overwrites bytes in a copy and leaves the caller's string as it was. The size stays the same as
// long as offset + value.size() is within the file; an offset past the end throws.
std::string Patched(std::string bytes, std::size_t offset, const std::string& value) {
    bytes.replace(offset, value.size(), value);
    return bytes;
}

std::vector<Rejected> RejectedFiles() {
    // The base for the damaged copies. Each changes one thing, so a rejection can be laid to that
    // change.
    const NeBuilder good = FullModule();
    const std::string bytes = good.Build();
    const NeLayout at = good.Layout();
    const NeBuilder oneImport = NeBuilder().Import("KERNEL");
    // The reference points at offset 1, where the length byte promises 9 characters but four,
    // KERN, follow. The file made from it is cut at the entry table, so that the missing five
    // cannot be taken from the bytes after the table.
    const NeBuilder shortImport =
        NeBuilder().ModuleReference(1).ImportedNamesTable(std::string("\0\x09KERN", 6));
    // The DWORD at 0x3C is the offset of the new header; 0xFFFFFFFF is there to catch a sum that
    // wraps round to a small offset. The cut at neHeader + 63 is one byte short of the 64-byte
    // header. The last case asks for 0xFFFF references of 2 bytes, about 128 KB, from a file of at
    // most 512 bytes.
    return {
        {"63 bytes", PlainDosFile(63)},
        {"empty file", ""},
        {"no MZ", Patched(bytes, 0, "ZM")},
        {"PE header", ForeignStubFile(std::string("PE\0\0", 4))},
        {"LE header", ForeignStubFile("LE")},
        {"NE header beyond the end", Patched(bytes, 0x3C, Dword(0x10000))},
        {"NE header offset at the limit", Patched(bytes, 0x3C, Dword(0xFFFFFFFF))},
        {"NE header cut off", bytes.substr(0, at.neHeader + 63)},
        {"module references beyond the end",
         NeBuilder(oneImport).Set(NeField::ModuleRefs, 0xFF00).Build()},
        {"imported name beyond the end", NeBuilder().ModuleReference(0xF000).Build()},
        {"imported name cut off by the end",
         shortImport.Build().substr(0, shortImport.Layout().entryTable)},
        {"more module references than stored",
         NeBuilder(oneImport).Set(NeField::ModuleRefCount, 0xFFFF).Build().substr(0, 0x200)},
    };
}

TEST_F(NeReaderBasics, FilesThatAreNoNeModulesOrAreCutOffGiveNoResult) {
    for (const Rejected& file : RejectedFiles()) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(Info(file.bytes));
        EXPECT_FALSE(Imports(file.bytes));
    }
}

// Damage that only the complete reader meets, because only it reads those tables.
TEST_F(NeReaderBasics, DamagedTablesGiveNoResultFromTheCompleteReadOnly) {
    const NeBuilder good = FullModule();
    // Each case copies the good builder, because Set changes the builder it is called on. Segment
    // entries have 8 bytes: 0x1000 of them need 0x8000 bytes, a size that fits 16 bits but not
    // this file, while 0x2000 need 0x10000, which would become 0 in 16 bits and look like an empty
    // table.
    const std::vector<std::pair<const char*, NeBuilder>> cases = {
        {"entry table beyond the end", NeBuilder(good).Set(NeField::EntryTable, 0xF000)},
        {"entry table too large for a block", NeBuilder(good).Set(NeField::EntryTableSize, 0xFFFF)},
        {"segment table beyond the end", NeBuilder(good).Set(NeField::SegmentTable, 0xF000)},
        {"more segments than the file holds", NeBuilder(good).Set(NeField::SegmentCount, 0x1000)},
        {"segment table size beyond 16 bits", NeBuilder(good).Set(NeField::SegmentCount, 0x2000)},
        {"resource table beyond the end", NeBuilder(good).Set(NeField::ResourceTable, 0xF000)},
        {"resident names beyond the end", NeBuilder(good).Set(NeField::ResidentNames, 0xF000)},
        {"non-resident names beyond the end", NeBuilder(good).NonResidentNamesAt(0x7FFFFFF0)},
        {"non-resident names beyond any file", NeBuilder(good).NonResidentNamesAt(0xFFFFFFFF)},
    };
    for (const auto& [name, builder] : cases) {
        SCOPED_TRACE(name);
        const std::string bytes = builder.Build();
        EXPECT_FALSE(Info(bytes));
        // The imports are still whole, so the short reader must not start to check tables that it
        // does not use.
        EXPECT_TRUE(Imports(bytes));
    }
}

// Tries every length from the empty file to one byte short of the whole. The imported names end
// where the entry table begins, so the short reader succeeds from there on; the complete reader
// needs everything up to tablesEnd. Between the two, the same file gives imports but no complete
// record.
TEST_F(NeReaderBasics, EveryCutBeforeTheLastTableGivesNoResult) {
    const NeBuilder builder = FullModule();
    const std::string bytes = builder.Build();
    const NeLayout at = builder.Layout();
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const std::string cut = bytes.substr(0, size);
        EXPECT_EQ(bool(Info(cut)), size >= at.tablesEnd);
        EXPECT_EQ(bool(Imports(cut)), size >= at.entryTable);
    }
}

TEST_F(NeReaderBasics, ANameListEndsAtTheEndOfTheFile) {
    // A resident table of one-byte names with no zero length byte before the end of the file.
    NeBuilder builder = NeBuilder().Module("A");
    std::string bytes = builder.Build();
    const NeLayout at = builder.Layout();
    std::string endless;
    for (int i = 0; i < 5000; ++i) {
        // One entry is 4 bytes: the length 1, an X and an ordinal word. The 5000 entries make
        // 20000 bytes.
        endless += std::string("\x01X", 2) + Word(static_cast<std::uint16_t>(i));
    }
    // Everything from the resident names on is replaced, so the list runs into the end of the file
    // where its next length byte would be. TearDown then checks that the entries of the unfinished
    // list were released.
    bytes = bytes.substr(0, at.residentNames) + endless;
    EXPECT_FALSE(Info(bytes));
}

TEST_F(NeReaderBasics, ResourceCountsBeyondWhatABlockHoldsGiveNoResult) {
    NeBuilder builder = NeBuilder().Module("R").Resource(NeId::Number(2), NeId::Number(1));
    std::string bytes = builder.Build();
    // The table starts with the shift word and the first type's id word, 2 bytes each; the count
    // follows.
    const std::size_t countAt = builder.Layout().resourceTable + 2 + 2;
    // With the 12 bytes that an NE file stores for a resource, 0x1556 (5462) of them take 65544
    // bytes, just over 64 KB; one fewer would take 65532. The second value is the largest that the
    // field can hold.
    for (const std::uint16_t count : {std::uint16_t{0x1556}, std::uint16_t{0xFFFF}}) {
        SCOPED_TRACE(count);
        EXPECT_FALSE(Info(Patched(bytes, countAt, Word(count))));
    }
}

// The imported names visited in place are those of the record, with the same result and last
// error, for good modules, plain DOS programs, every rejected file and every cut.
TEST_F(NeReaderBasics, VisitedImportedNamesAgreeWithTheRecordReader) {
    const std::string good = FullModule().Build();
    // The third file stores a 4-byte name, KE, a zero and L. Texts() reads it as a C string and
    // gives KE, so the visitor must also end its view at the zero and not at the stored length.
    std::vector<std::pair<std::string, std::string>> files = {
        {"full module", good},
        {"plain DOS program", PlainDosFile(200)},
        {"name with a zero byte",
         NeBuilder().ModuleReference(1).ImportedNamesTable(std::string("\0\x04KE\0L", 6)).Build()},
    };
    for (const Rejected& file : RejectedFiles()) {
        files.emplace_back(file.name, file.bytes);
    }
    for (std::size_t size = 0; size < good.size(); ++size) {
        files.emplace_back("cut at " + std::to_string(size), good.substr(0, size));
    }
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const NeRecord record(ReadNeImportedNamesFromBytes(bytes.data(), bytes.size(), "MEM"));
        // Taken before the visit below, which sets the last error anew.
        const NeReadError recordError = GetNeLastError();
        Strings visited;
        const BOOL bVisited = VisitNeImportedNamesInBytes(
            bytes.data(), bytes.size(), [&](std::string_view text) { visited.emplace_back(text); });
        const NeReadError visitError = GetNeLastError();
        EXPECT_EQ(bool(bVisited), bool(record));
        // Names visited before a failure are not compared, since there is no record to hold them
        // against.
        if (record) {
            EXPECT_EQ(visited, Texts(record->pImportedNames));
        }
        EXPECT_EQ(visitError.nStatus, recordError.nStatus);
        EXPECT_EQ(visitError.dwOffset, recordError.dwOffset);
    }
}

// Each allocation in turn fails: no result, and nothing left behind (checked in TearDown).
TEST_F(NeReaderBasics, EveryFailedAllocationGivesNoResultAndReleasesEverything) {
    const std::string path = Put(FullModule().Build());
    // Lets 0 allocations succeed, then 1, then 2, until the reader gets through, so each one it
    // makes is the failing one once. The path is made beforehand, outside the limited part.
    for (auto reader : {ReadNeModuleInfo, ReadNeImportedNames}) {
        std::size_t allowed = 0;
        for (;; ++allowed) {
            localmem::FailAfter(allowed);
            NeRecord info(reader(path.c_str()));
            // The limit is lifted before the record is looked at or released, and before the test
            // itself goes on.
            localmem::ResetFailures();
            if (info) {
                break;
            }
            // Ends the loop if a reader never succeeds, however many blocks it may have.
            ASSERT_LT(allowed, 200u);
        }
        // The count at which the reader succeeded. Above 3 means that at least four different
        // failures were tried, so the loop did not pass by succeeding at once.
        EXPECT_GT(allowed, 3u);
    }
}

} // namespace
} // namespace kettrix::testing
