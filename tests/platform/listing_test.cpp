// Folder listings as one block of names: every entry found by its DOS name and no other, host
// names and links kept with their entries, folders keeping their numbers, details read once in
// a run, and one listing per folder for all threads.
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/store.h"
#include "platform/win16.h"
#include "tests/support/temp_machine.h"

namespace {

namespace fs = std::filesystem;
namespace machine = kettrix::machine;

// Appended, not added: GCC 12 at -O3 misreads "M" + std::to_string(n) as an overlapping copy.
std::string ModuleName(int n) {
    return std::string("M").append(std::to_string(n)).append(".DLL");
}

// An empty DOS name leaves the naming to AssignDosNames. A link target is given as folder names
// from the root of the drive, and an empty one means that the entry is no link.
machine::ReadEntry Entry(std::string host, std::string dos, bool isDirectory = false,
                         std::vector<std::string> link = {}) {
    machine::ReadEntry entry;
    entry.hostName = std::move(host);
    entry.dosName = std::move(dos);
    entry.isDirectory = isDirectory;
    entry.linkTarget = std::move(link);
    return entry;
}

// Null stands both for a path that does not parse and for a folder that cannot be listed, so
// callers test the pointer before using it.
std::shared_ptr<const machine::Listing> ListOf(const std::string& dosFolder) {
    const auto folder = machine::Current().Parse(dosFolder);
    return folder ? machine::Current().List(*folder) : nullptr;
}

TEST(ListingTest, EveryEntryIsFoundByItsDosNameWithItsHostNameAndPlace) {
    std::vector<machine::ReadEntry> entries;
    entries.push_back(Entry("LinkToSystem", "LINKTO~1", true, {"WINDOWS", "SYSTEM"}));
    entries.push_back(Entry("A Very Long Library Name.dll", "AVERYL~1.DLL"));
    entries.push_back(Entry("readme.txt", "README.TXT"));
    entries.push_back(Entry("SYSTEM", "SYSTEM", true));
    machine::AssignDosNames(entries); // sorts by the DOS names given
    // The listing gets its number, its own place on the drive and the entries, which are moved in
    // and not used afterwards.
    const machine::Listing listing(7, {"WINDOWS"}, std::move(entries));

    EXPECT_EQ(listing.folderId(), 7u);
    ASSERT_EQ(listing.entries().size(), 4u);
    const machine::StoreEntry* alias = listing.Find("AVERYL~1.DLL");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->hostName(), "A Very Long Library Name.dll");
    // For an ordinary entry the real place is the folder's own path followed by the host name, not
    // the DOS name.
    EXPECT_EQ(listing.RealOf(*alias),
              (std::vector<std::string>{"WINDOWS", alias->hostName().data()}));
    EXPECT_FALSE(alias->IsLink());

    const machine::StoreEntry* link = listing.Find("LINKTO~1");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsLink());
    EXPECT_TRUE(link->isDirectory);
    // For a link the result is the target from the root of the drive, without the link's name or
    // folder. It equals the place of the plain SYSTEM entry below, since the link leads there.
    EXPECT_EQ(listing.RealOf(*link), (std::vector<std::string>{"WINDOWS", "SYSTEM"}));

    const machine::StoreEntry* plain = listing.Find("SYSTEM");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->hostName(), "SYSTEM");
    EXPECT_EQ(listing.RealOf(*plain), (std::vector<std::string>{"WINDOWS", "SYSTEM"}));

    // The names go to the system calls and to C-string callers as they are.
    for (const machine::StoreEntry& entry : listing.entries()) {
        // Reads one byte past the end of the view, which is valid because the stored names end
        // with a NUL. A view into a text without one would break the C callers.
        EXPECT_EQ(entry.dosName.data()[entry.dosName.size()], '\0') << entry.dosName;
        EXPECT_EQ(entry.hostName().data()[entry.hostName().size()], '\0') << entry.hostName();
    }
    // The misses cover an empty name, a host spelling in lower case, a name cut short, one too
    // long, and names before, between and after the entries.
    for (const char* miss :
         {"", "readme.txt", "README.TX", "README.TXTX", "A", "ZZZ", "AVERYL~2.DLL"}) {
        EXPECT_EQ(listing.Find(miss), nullptr) << miss;
    }
}

TEST(ListingTest, AFolderOfThousandsFindsEachNameAndNoneBetweenThem) {
    std::vector<machine::ReadEntry> entries;
    for (int i = 0; i < 5000; ++i) {
        // Even numbers only, which leaves gaps to search for. M1.DLL, for example, would belong
        // between M0.DLL and M10.DLL, and M9999.DLL after the last entry.
        const std::string name = ModuleName(i * 2);
        entries.push_back(Entry(name, name));
    }
    machine::AssignDosNames(entries);
    const machine::Listing listing(1, {}, std::move(entries));
    ASSERT_EQ(listing.entries().size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        const std::string name = ModuleName(i * 2);
        const machine::StoreEntry* found = listing.Find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->dosName, name);
        EXPECT_EQ(listing.Find(ModuleName(i * 2 + 1)), nullptr);
    }
    // The order is that of the text, so M10.DLL comes before M2.DLL. Strictly less also rules out
    // a name listed twice.
    for (std::size_t i = 1; i < listing.entries().size(); ++i) {
        EXPECT_LT(listing.entries()[i - 1].dosName, listing.entries()[i].dosName);
    }
}

// A listed name ends at its NUL and compares as std::string_view does: bytes unsigned, a prefix
// first, a NUL in the other name not taken for the end.
TEST(ListingTest, AListedNameComparesAsItsBytesWould) {
    struct Case {
        const char* name;
        std::string_view other;
    };
    using namespace std::string_view_literals;
    // The byte 0xE4 is negative as a signed char and would then sort before Z. The sv suffix keeps
    // a NUL inside the text: AB is a prefix of the three bytes AB and NUL and so less, but greater
    // than A and NUL, where B meets the NUL.
    const Case cases[] = {
        {"", ""},
        {"", "A"},
        {"A", ""},
        {"KERNEL.EXE", "KERNEL.EXE"},
        {"KERNEL", "KERNEL.EXE"},
        {"KERNEL.EXE", "KERNEL"},
        {"ABC", "ABD"},
        {"\xE4", "Z"},
        {"Z", "\xE4"},
        {"AB", "AB\0"sv},
        {"AB", "A\0"sv},
    };
    for (const Case& c : cases) {
        const machine::ListedName name(c.name);
        // The standard view over the same text is the reference, so no expected results are
        // written out by hand.
        const std::string_view expected(c.name);
        EXPECT_EQ(name == c.other, expected == c.other) << c.name;
        EXPECT_EQ(name < c.other, expected < c.other) << c.name;
        EXPECT_EQ(name > c.other, expected > c.other) << c.name;
        EXPECT_EQ(name.size(), expected.size());
    }
}

TEST(ListingTest, OnlyAStoreThatNumbersItsEntriesKeepsTheirNumbers) {
    std::vector<machine::ReadEntry> numbered;
    numbered.push_back(Entry("B.DLL", "B.DLL"));
    numbered.push_back(Entry("A.DLL", "A.DLL"));
    // The value does not fit in 32 bits, so a number cut to that width would show.
    numbered[0].id = 70000000000;
    numbered[1].id = 12;
    machine::AssignDosNames(numbered);
    const machine::Listing image(1, {}, std::move(numbered));
    // A.DLL was added second and sorts first, so this also checks that a number moves with its
    // entry.
    EXPECT_EQ(image.IdOf(*image.Find("A.DLL")), 12u);
    EXPECT_EQ(image.IdOf(*image.Find("B.DLL")), 70000000000u);

    std::vector<machine::ReadEntry> plain;
    plain.push_back(Entry("A.DLL", "A.DLL"));
    const machine::Listing folder(2, {}, std::move(plain));
    // An entry that was given no number reads as 0.
    EXPECT_EQ(folder.IdOf(*folder.Find("A.DLL")), 0u);
}

class FolderListingTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine pc;
};

// The long names all begin with the same letters, so their aliases collide and have to be told
// apart by number across 200 files. The short names in the same folder must come through
// unchanged.
TEST_F(FolderListingTest, LongNamesInAManyEntryFolderEachReachTheirOwnFile) {
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        pc.WriteFile('C', "APPS/Long Library Number " + n + ".dll", n);
        pc.WriteFile('C', "APPS/S" + n + ".DLL", "short " + n);
    }
    // Within a run the machine keeps what it has read, so files written straight to the host are
    // put in place before the run starts.
    const machine::RunScope run;
    const auto listing = ListOf("C:\\APPS\\");
    ASSERT_NE(listing, nullptr);
    ASSERT_EQ(listing->entries().size(), 400u);
    std::set<std::string> hosts;
    for (const machine::StoreEntry& entry : listing->entries()) {
        // Comparing addresses shows that the search ends at this very entry and not at another
        // with an equal name.
        EXPECT_EQ(listing->Find(entry.dosName), &entry);
        const auto at = machine::Current().Locate("C:\\APPS\\" + std::string(entry.dosName));
        ASSERT_TRUE(at.exists) << entry.dosName;
        EXPECT_EQ(at.Host().filename().string(), entry.hostName());
        hosts.emplace(entry.hostName());
    }
    // 400 different host names for 400 entries mean that no two aliases lead to the same file.
    EXPECT_EQ(hosts.size(), 400u);
    // The numbers stop at 199, and the plain shortening LONGLIB.DLL is not an alias that was given
    // out.
    EXPECT_EQ(listing->Find("S200.DLL"), nullptr);
    EXPECT_EQ(listing->Find("LONGLIB.DLL"), nullptr);
}

TEST_F(FolderListingTest, AFolderOfShortNamesTooLargeForOneReadListsInDosOrder) {
    // Names that share their first eight bytes, and more of them than one block of the kernel's
    // listing holds; a pipe has no place on the drive.
    std::set<std::string> names{"ABCDEFGH", "ABCDEFGH.DLL", "ABCDEFGH.EXE", "ABCDEFG", "A", "_"};
    for (int i = 0; i < 3000; ++i) {
        names.insert(ModuleName(i));
    }
    for (const std::string& name : names) {
        pc.WriteFile('C', "APPS/" + name, name);
    }
    fs::create_directory(pc.Host('C', "APPS/SUB"));
    // Added after the files are written, since SUB is a folder. PIPE is left out of the set on
    // purpose, so the last comparison fails if the pipe is listed.
    names.insert("SUB");
    ASSERT_EQ(mkfifo(pc.Host('C', "APPS/PIPE").c_str(), 0600), 0);
    const machine::RunScope run;
    const auto listing = ListOf("C:\\APPS\\");
    ASSERT_NE(listing, nullptr);
    std::vector<std::string> listed;
    for (const machine::StoreEntry& entry : listing->entries()) {
        // These names are already valid DOS names, so host name and DOS name must be the same
        // text.
        EXPECT_EQ(entry.hostName(), entry.dosName);
        EXPECT_EQ(entry.isDirectory, entry.dosName == "SUB") << entry.dosName;
        listed.emplace_back(entry.dosName);
    }
    // The set iterates in byte order, the order expected of the listing, so one comparison covers
    // missing, extra and misplaced names.
    EXPECT_EQ(listed, std::vector<std::string>(names.begin(), names.end()));
}

// A folder of these host names lists as every store names and orders entries.
TEST_F(FolderListingTest, AFolderListsTheDosNamesAndOrderEveryStoreGives) {
    // The groups cover plain DOS names, lower and mixed case, names that share a stem, two host
    // names that differ only in case, a long name whose first alias is already taken by a real
    // file, and names with more than one dot.
    const std::vector<std::vector<std::string>> folders = {
        {"WIN.INI", "GDI.EXE", "SYSTEM"},
        {"win.ini", "gdi.exe", "system", "Krnl386.Exe"},
        {"abcdefgh.dll", "ABCDEFGH.EXE", "abcdefg", "ABCDEFGH", "_x~1.d$l"},
        {"a.dll", "A.DLL", "b.dll"},
        {"readme.txt", "Long Library Name.dll", "LONGLI~1.DLL"},
        {"x.tar.gz", "X.TAR", "x"},
    };
    for (std::size_t n = 0; n < folders.size(); ++n) {
        // By appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
        const std::string folder = std::string("F").append(std::to_string(n));
        std::vector<machine::ReadEntry> expected;
        for (const std::string& name : folders[n]) {
            pc.WriteFile('C', folder + "/" + name, name);
            // The DOS name is left empty, so AssignDosNames forms it from the host name and sorts
            // the result. The listing read from the drive must agree with that.
            expected.push_back(Entry(name, ""));
        }
        machine::AssignDosNames(expected);
        // The run ends with each pass of the loop, so the files of the next folder are written
        // outside a run.
        const machine::RunScope run;
        const auto listing = ListOf("C:\\" + folder + "\\");
        ASSERT_NE(listing, nullptr) << folder;
        ASSERT_EQ(listing->entries().size(), expected.size()) << folder;
        // Safe to index both sides, because the sizes were asserted equal first.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(listing->entries()[i].dosName, expected[i].dosName) << folder;
            EXPECT_EQ(listing->entries()[i].hostName(), expected[i].hostName) << folder;
        }
    }
}

TEST_F(FolderListingTest, ALinkOnTheDriveListsWithTheFolderItLeadsTo) {
    pc.WriteFile('C', "WINDOWS/SYSTEM/GDI.EXE", "gdi");
    // The target is relative to C:\KETTRIX and stays on the drive, while the next link leads to
    // the root of the host.
    fs::create_directory_symlink("../WINDOWS/SYSTEM", pc.Host('C', "KETTRIX/SYS"));
    fs::create_directory_symlink("/", pc.Host('C', "KETTRIX/OUT"));
    const machine::RunScope run;
    const auto folder = ListOf("C:\\KETTRIX\\");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Find("OUT"), nullptr); // it leaves the drive
    const machine::StoreEntry* link = folder->Find("SYS");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsLink());
    EXPECT_EQ(folder->RealOf(*link), (std::vector<std::string>{"WINDOWS", "SYSTEM"}));
    const auto through = ListOf("C:\\KETTRIX\\SYS\\");
    ASSERT_NE(through, nullptr);
    EXPECT_NE(through->Find("GDI.EXE"), nullptr);
    // The number belongs to the DOS path by which the folder was reached: the same host folder has
    // one number through the link and another by its own path.
    EXPECT_NE(through->folderId(), ListOf("C:\\WINDOWS\\SYSTEM\\")->folderId());
}

TEST_F(FolderListingTest, AFolderKeepsItsNumberWhenItsParentIsReadAgain) {
    pc.WriteFile('C', "APPS/ONE/A.DLL", "a");
    pc.WriteFile('C', "APPS/TWO/B.DLL", "b");
    const machine::RunScope run;
    const auto one = ListOf("C:\\APPS\\ONE\\");
    const auto two = ListOf("C:\\APPS\\TWO\\");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one->folderId(), two->folderId());
    EXPECT_EQ(ListOf("C:\\APPS\\ONE\\"), one); // the same listing within the run

    // A new file in C:\APPS drops its listing and everything below it.
    std::FILE* file = dos_fopen("C:\\APPS\\NEW.DLL", "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const auto again = ListOf("C:\\APPS\\ONE\\");
    ASSERT_NE(again, nullptr);
    // The test still holds the old listing, so the new one cannot have been given its address, and
    // unequal pointers do mean a fresh read.
    EXPECT_NE(again, one);
    // The number outlives the listing, so what is known by folder number still fits after the
    // parent has been read again.
    EXPECT_EQ(again->folderId(), one->folderId());
    EXPECT_NE(ListOf("C:\\APPS\\")->Find("NEW.DLL"), nullptr);
}

TEST_F(FolderListingTest, AFolderRenamedThroughThePlatformTakesItsFilesAlongWithinTheRun) {
    pc.WriteFile('C', "APPS/OLD/A.DLL", "a");
    const machine::RunScope run;
    // Lists the folder under its old name first, so that the run has something kept which the
    // rename must drop.
    ASSERT_NE(ListOf("C:\\APPS\\OLD\\"), nullptr);
    ASSERT_EQ(dos_rename("C:\\APPS\\OLD", "C:\\APPS\\NEW"), 0);
    EXPECT_EQ(ListOf("C:\\APPS\\OLD\\"), nullptr);
    const auto renamed = ListOf("C:\\APPS\\NEW\\");
    ASSERT_NE(renamed, nullptr);
    EXPECT_NE(renamed->Find("A.DLL"), nullptr);
}

// The size of a file as the machine gives it, or ~0 when it has none.
std::uint64_t SizeOf(const char* path) {
    machine::EntryDetails details;
    const auto at = machine::Current().Locate(path);
    return machine::Current().Details(at, &details) == machine::kNoError ? details.size : ~0ull;
}

// Writes with dos_fopen, so the machine learns of the change, unlike pc.WriteFile, which changes
// the host file behind its back. The mode cuts the file to nothing first, so the new size is the
// length of the text.
void WriteThroughThePlatform(const char* path, const char* bytes) {
    std::FILE* file = dos_fopen(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(bytes, file);
    std::fclose(file);
}

TEST_F(FolderListingTest, AWriteDropsWhatWasKeptOfItsFileAndOfNoOther) {
    pc.WriteFile('C', "APPS/A.DLL", "a");
    pc.WriteFile('C', "APPS/B.DLL", "b");
    const machine::RunScope run;
    // Both sizes are read once so that the run keeps them; without this there would be nothing to
    // drop or to hold on to.
    ASSERT_EQ(SizeOf("C:\\APPS\\A.DLL"), 1u);
    ASSERT_EQ(SizeOf("C:\\APPS\\B.DLL"), 1u);
    // The host file grows to 19 bytes without the platform knowing. If the write to A.DLL dropped
    // the details of the whole folder, B.DLL would be read again and give 19 instead of 1.
    pc.WriteFile('C', "APPS/B.DLL", "changed on the host");
    WriteThroughThePlatform("C:\\APPS\\A.DLL", "four");
    EXPECT_EQ(SizeOf("C:\\APPS\\A.DLL"), 4u);
    EXPECT_EQ(SizeOf("C:\\APPS\\B.DLL"), 1u); // as the run first read it
}

TEST_F(FolderListingTest, AWriteIsSeenThroughALinkToItsFolder) {
    pc.WriteFile('C', "WINDOWS/SYSTEM/GDI.EXE", "gdi");
    fs::create_directory_symlink("../WINDOWS/SYSTEM", pc.Host('C', "KETTRIX/SYS"));
    const machine::RunScope run;
    // Read through the link first, so the details are kept under that path. The write then uses
    // the real path, and the size must go from 3 to 9 for the linked path as well.
    ASSERT_EQ(SizeOf("C:\\KETTRIX\\SYS\\GDI.EXE"), 3u);
    WriteThroughThePlatform("C:\\WINDOWS\\SYSTEM\\GDI.EXE", "a new gdi");
    EXPECT_EQ(SizeOf("C:\\KETTRIX\\SYS\\GDI.EXE"), 9u);
}

TEST_F(FolderListingTest, ARenamedFileHasNoDetailsLeftUnderItsOldName) {
    pc.WriteFile('C', "APPS/OLD.DLL", "old");
    const machine::RunScope run;
    const auto before = machine::Current().Locate("C:\\APPS\\OLD.DLL");
    machine::EntryDetails details;
    ASSERT_EQ(machine::Current().Details(before, &details), machine::kNoError);
    ASSERT_EQ(dos_rename("C:\\APPS\\OLD.DLL", "C:\\APPS\\NEW.DLL"), 0);
    // Uses the place located before the rename. The details kept for it must be gone, so the
    // answer is an error and not the old size.
    EXPECT_EQ(machine::Current().Details(before, &details), machine::kFileNotFound);
    EXPECT_EQ(SizeOf("C:\\APPS\\NEW.DLL"), 3u);
}

TEST_F(FolderListingTest, ThreadsOfARunShareOneListingPerFolder) {
    constexpr int kFolders = 40;
    for (int i = 0; i < kFolders; ++i) {
        pc.WriteFile('C', "APPS/D" + std::to_string(i) + "/M.DLL", "m");
    }
    const machine::RunScope run;
    // Sized before the threads start, because each holds a reference to its own element and growth
    // would move them. No lock is needed, as a thread appends to its own vector alone.
    std::vector<std::vector<const machine::Listing*>> seen(8);
    std::vector<std::thread> threads;
    for (auto& mine : seen) {
        threads.emplace_back([&mine] {
            for (int i = 0; i < kFolders; ++i) {
                const auto listing = ListOf("C:\\APPS\\D" + std::to_string(i) + "\\");
                // Keeps the bare address while the shared pointer ends with this pass. Comparing
                // addresses later relies on the run holding the listing, or a second read could
                // get another one. A missing listing or file is recorded as null, so the positions
                // still match the folder numbers.
                mine.push_back(listing && listing->Find("M.DLL") ? listing.get() : nullptr);
            }
        });
    }
    // Joined before the vectors are read, so the comparison sees finished results.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < kFolders; ++i) {
        EXPECT_NE(seen[0][i], nullptr);
        for (const auto& other : seen) {
            // An equal address means that the threads got one shared object and not equal copies.
            EXPECT_EQ(other[i], seen[0][i]) << i;
        }
    }
}

} // namespace
