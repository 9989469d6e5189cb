// Directory search: attribute masks, order, masks and the "." and ".." entries.
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

#include "platform/win16.h"
#include "tests/support/temp_machine.h"

namespace fs = std::filesystem;

namespace {

// Runs DOS directory searches over a small prepared folder and compares the names and attribute
// bytes they return. The fixture fills C:\DIR with entries whose attributes come from three
// places: the DOS call, the host file mode and an extended attribute. Search turns a findfirst and
// findnext sequence into a vector, so the comparisons check the order of the entries as well as
// their content.
struct Found {
    std::string name;
    unsigned attrib;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << f.name << "/0x" << std::hex << f.attrib;
}

// The loop ends at the first nonzero result, whatever it is. A missing folder therefore gives the
// same empty vector as a pattern without matches, and a test that must tell them apart calls
// dos_findfirst itself.
std::vector<Found> Search(const char* pattern, unsigned attrib) {
    std::vector<Found> found;
    find_t info;
    for (unsigned rc = dos_findfirst(pattern, attrib, &info); rc == 0; rc = dos_findnext(&info)) {
        found.push_back({info.name, info.attrib});
    }
    return found;
}

class FindFileTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine machine;

    void SetUp() override {
        machine.WriteFile('C', "DIR/PLAIN.DLL", "12345");
        machine.WriteFile('C', "DIR/hidden.dll", "x");
        machine.WriteFile('C', "DIR/SYSTEM.DLL", "x");
        machine.WriteFile('C', "DIR/READONLY.DLL", "x");
        machine.WriteFile('C', "DIR/NOTES.TXT", "x");
        machine.MakeDir('C', "DIR/SUB");
        machine.MakeDir('C', "DIR/ARCHDIR");
        // The read-only bit is set through the host mode here, not through dos_setfileattr, so the
        // searches also check that the mode is turned into _A_RDONLY.
        chmod(machine.Host('C', "DIR/READONLY.DLL").c_str(), 0444);
        ASSERT_EQ(dos_setfileattr("C:\\DIR\\HIDDEN.DLL", _A_HIDDEN | _A_ARCH), 0u);
        ASSERT_EQ(dos_setfileattr("C:\\DIR\\SYSTEM.DLL", _A_SYSTEM), 0u);
        // The value is the text 0x20, four characters stored without a NUL. It equals _A_ARCH,
        // which is why ARCHDIR is expected with that bit beside _A_SUBDIR.
        ASSERT_EQ(
            setxattr(machine.Host('C', "DIR/ARCHDIR").c_str(), "user.DOSATTRIB", "0x20", 4, 0), 0);
    }
};

TEST_F(FindFileTest, OrdinaryFilesAlwaysHiddenSystemAndDirectoriesOnlyInTheMask) {
    EXPECT_EQ(Search("C:\\DIR\\*.*", 0),
              (std::vector<Found>{{"NOTES.TXT", _A_ARCH},
                                  {"PLAIN.DLL", _A_ARCH},
                                  {"READONLY.DLL", _A_ARCH | _A_RDONLY}}));
    // 0x27 is 0x20 + 4 + 2 + 1: archive, system, hidden and read-only, but not 0x10 for
    // directories. The mask adds kinds of entries and does not filter, so PLAIN.DLL is still
    // listed.
    EXPECT_EQ(Search("C:\\DIR\\*.DLL", 0x27),
              (std::vector<Found>{{"HIDDEN.DLL", _A_HIDDEN | _A_ARCH},
                                  {"PLAIN.DLL", _A_ARCH},
                                  {"READONLY.DLL", _A_ARCH | _A_RDONLY},
                                  {"SYSTEM.DLL", _A_SYSTEM}}));
    EXPECT_EQ(Search("C:\\DIR\\*.*", _A_SUBDIR),
              (std::vector<Found>{{".", _A_SUBDIR},
                                  {"..", _A_SUBDIR},
                                  {"ARCHDIR", _A_SUBDIR | _A_ARCH},
                                  {"NOTES.TXT", _A_ARCH},
                                  {"PLAIN.DLL", _A_ARCH},
                                  {"READONLY.DLL", _A_ARCH | _A_RDONLY},
                                  {"SUB", _A_SUBDIR}}));
}

TEST_F(FindFileTest, TheRootHasNoDotEntries) {
    const auto found = Search("C:\\*.*", _A_SUBDIR);
    ASSERT_FALSE(found.empty());
    // A dot entry would sort before DIR and so stand at the front.
    EXPECT_EQ(found.front().name, "DIR");
}

TEST_F(FindFileTest, EntriesCarrySizeAndEndWithNoMoreFiles) {
    find_t info;
    ASSERT_EQ(dos_findfirst("C:\\DIR\\PLAIN.DLL", 0, &info), 0u);
    EXPECT_EQ(info.size, 5u);
    EXPECT_NE(info.wr_date, 0);
    EXPECT_EQ(dos_findnext(&info), 18u);
    EXPECT_EQ(dos_findnext(&info), 18u);
    EXPECT_EQ(dos_findfirst("C:\\NOWHERE\\*.*", 0, &info), 3u);
    EXPECT_EQ(dos_findfirst("C:\\DIR\\*.XYZ", 0, &info), 18u);
}

TEST_F(FindFileTest, RelativePatternsSearchTheCurrentDirectory) {
    ASSERT_EQ(dos_chdir("C:\\DIR"), 0);
    EXPECT_EQ(Search("*.TXT", 0), (std::vector<Found>{{"NOTES.TXT", _A_ARCH}}));
    // With no backslash after the colon the path starts at the current directory of C:, here
    // C:\DIR. SUB is empty, and its dot entries stay out because the mask lacks _A_SUBDIR.
    EXPECT_EQ(Search("C:SUB\\*.*", 0), std::vector<Found>{});
}

TEST_F(FindFileTest, AttributesReadBackAsSet) {
    unsigned attrib = 0;
    ASSERT_EQ(dos_getfileattr("C:\\DIR\\SYSTEM.DLL", &attrib), 0u);
    EXPECT_EQ(attrib, _A_SYSTEM);
    ASSERT_EQ(dos_setfileattr("C:\\DIR\\PLAIN.DLL", _A_RDONLY | _A_ARCH), 0u);
    ASSERT_EQ(dos_getfileattr("C:\\DIR\\PLAIN.DLL", &attrib), 0u);
    EXPECT_EQ(attrib, _A_RDONLY | _A_ARCH);
    // Mode 2 asks for write access, which the read-only bit refuses until _A_NORMAL clears it.
    EXPECT_EQ(dos_access("C:\\DIR\\PLAIN.DLL", 2), -1);
    ASSERT_EQ(dos_setfileattr("C:\\DIR\\PLAIN.DLL", _A_NORMAL), 0u);
    EXPECT_EQ(dos_access("C:\\DIR\\PLAIN.DLL", 2), 0);
    ASSERT_EQ(dos_getfileattr("C:\\DIR\\SUB", &attrib), 0u);
    EXPECT_EQ(attrib, _A_SUBDIR);
    EXPECT_EQ(dos_getfileattr("C:\\DIR\\NONE.DLL", &attrib), 2u);
}

} // namespace
