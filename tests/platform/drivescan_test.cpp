// A listed file read through the drives' seam: its stamp the same as the details read of it, a
// file longer than asked for left unread, a link read as the file it leads to, the start of a
// file read through an open one, and details read for one look not kept.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/drivescan.h"
#include "tests/support/temp_machine.h"

namespace {

namespace fs = std::filesystem;
namespace scan = kettrix::drivescan;

// Each test opens a run, lists C:\APPS, finds an entry in that listing and passes folder and entry
// on to the reading calls. The host files are written before the listing; a change made after it
// is there to show what is read afresh and what is kept. StampOf reads the details of one entry,
// and ExpectSameStamp compares them with the stamp that came with a file's bytes.
class DriveScanTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine pc;
};

// Passes a single request as a span of one. A missing answer is recorded as a failure, but the
// test goes on with default details instead of reading an empty optional.
scan::EntryDetails StampOf(const scan::ListedFolder& folder, const scan::StoreEntry& entry) {
    const scan::DetailRequest request{&entry, scan::kDetailStamp};
    const auto details = scan::ReadDetails(folder, std::span(&request, 1));
    EXPECT_TRUE(details.front().has_value()) << entry.dosName;
    return details.front().value_or(scan::EntryDetails{});
}

void ExpectSameStamp(const scan::EntryDetails& read, const scan::EntryDetails& listed) {
    EXPECT_EQ(read.size, listed.size);
    EXPECT_EQ(read.mtime, listed.mtime);
    EXPECT_EQ(read.mtimeNs, listed.mtimeNs);
    EXPECT_EQ(read.fileId, listed.fileId);
    // Two ids that were never filled in would also be equal, so the id must not be zero either.
    EXPECT_NE(read.fileId, 0u);
}

TEST_F(DriveScanTest, AReadFileHasTheStampItsDetailsGiveAndALongerOneIsLeftUnread) {
    pc.WriteFile('C', "APPS/SHORT.DLL", "short bytes");
    pc.WriteFile('C', "LIB/REAL.DLL", "the real library");
    // The target is relative to the folder that holds the link, so it leads from APPS to LIB and
    // stays on the drive.
    fs::create_symlink("../LIB/REAL.DLL", pc.Host('C', "APPS/LINKED.DLL"));
    const scan::RunScope run;
    const auto folder = scan::ListFolder("C:\\APPS");
    ASSERT_TRUE(folder);
    struct Case {
        const char* name;
        std::uint64_t limit;
        bool whole;
        std::string bytes;
    };
    // With a limit of 4 the 11 bytes of SHORT.DLL are too many. That is no error: the call returns
    // 0 with no bytes and whole false, and the stamp is still filled in. The link must give the
    // bytes and stamp of REAL.DLL.
    for (const Case& c :
         {Case{"SHORT.DLL", 1024, true, "short bytes"}, Case{"SHORT.DLL", 4, false, ""},
          Case{"LINKED.DLL", 1024, true, "the real library"}}) {
        const scan::StoreEntry* entry = folder->listing->Find(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        std::span<const unsigned char> bytes;
        scan::EntryDetails stamp;
        // Starts as the opposite of what is expected, so a call that does not set it fails the
        // check.
        bool whole = !c.whole;
        ASSERT_EQ(scan::ReadListedFile(*folder, *entry, c.limit, &bytes, &stamp, &whole), 0u)
            << c.name;
        EXPECT_EQ(whole, c.whole) << c.name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.name;
        ExpectSameStamp(stamp, StampOf(*folder, *entry));
    }
}

TEST_F(DriveScanTest, AFileGoneSinceItsListingGivesTheDosErrorAndNoOpenFile) {
    pc.WriteFile('C', "APPS/GONE.DAT", "soon gone");
    const scan::RunScope run;
    const auto folder = scan::ListFolder("C:\\APPS");
    ASSERT_TRUE(folder);
    const scan::StoreEntry* entry = folder->listing->Find("GONE.DAT");
    ASSERT_NE(entry, nullptr);
    // The entry found above is still in hand, so the reading calls learn only from the host that
    // the file is gone.
    fs::remove(pc.Host('C', "APPS/GONE.DAT"));
    std::span<const unsigned char> bytes;
    scan::EntryDetails stamp;
    bool whole = false;
    // 2 is the DOS error for a file not found.
    EXPECT_EQ(scan::ReadListedFile(*folder, *entry, 1024, &bytes, &stamp, &whole), 2u);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(scan::OpenListedFile(*folder, *entry).valid());
}

// Within a run, details kept with a listing are given again as they were read; a walk's, read
// for one look, are not kept, so that a host change shows to the next look.
TEST_F(DriveScanTest, AWalksDetailsAreReadAfreshWhereALookupsAreKeptForTheRun) {
    pc.WriteFile('C', "APPS/WALKED.DLL", "four");
    pc.WriteFile('C', "APPS/LOOKED.DLL", "four");
    const scan::RunScope run;
    const auto folder = scan::ListFolder("C:\\APPS");
    ASSERT_TRUE(folder);
    const scan::StoreEntry* walked = folder->listing->Find("WALKED.DLL");
    const scan::StoreEntry* looked = folder->listing->Find("LOOKED.DLL");
    ASSERT_TRUE(walked && looked);
    const scan::DetailRequest lookup{looked, scan::kDetailStamp};
    // Asks the store directly and has the answer kept for the run, unlike StampOf, which goes
    // through ReadDetails. The same request is used for both looks.
    const auto lookedSize = [&] {
        return folder->store
            ->Details(*folder->listing, std::span(&lookup, 1),
                      kettrix::machine::DetailsKept::ForTheRun)
            .front()
            ->size;
    };
    // The first looks are needed: only details already read can be given again after the files
    // change.
    EXPECT_EQ(StampOf(*folder, *walked).size, 4u);
    EXPECT_EQ(lookedSize(), 4u);
    // Both files grow from 4 to 9 bytes, so the size alone shows whether an answer is fresh (9) or
    // kept (4).
    pc.WriteFile('C', "APPS/WALKED.DLL", "now eight");
    pc.WriteFile('C', "APPS/LOOKED.DLL", "now eight");
    EXPECT_EQ(StampOf(*folder, *walked).size, 9u);
    EXPECT_EQ(lookedSize(), 4u);
}

TEST_F(DriveScanTest, AnOpenListedFileReadsAtAnyPlaceAndShortAtItsEnd) {
    pc.WriteFile('C', "APPS/DATA.BIN", "0123456789");
    const scan::RunScope run;
    const auto folder = scan::ListFolder("C:\\APPS");
    ASSERT_TRUE(folder);
    const scan::OpenedFile file = scan::OpenListedFile(*folder, *folder->listing->Find("DATA.BIN"));
    ASSERT_TRUE(file.valid());
    std::vector<unsigned char> buffer(4);
    EXPECT_EQ(file.ReadAt(0, buffer), 4u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "0123");
    // From place 8 only two of the ten bytes are left, so the count is 2. The check below compares
    // just those two, as the rest of the buffer is not part of this read.
    EXPECT_EQ(file.ReadAt(8, buffer), 2u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 2), "89");
    // Starting beyond the end is not an error; it reads 0 bytes.
    EXPECT_EQ(file.ReadAt(20, buffer), 0u);
}

} // namespace
