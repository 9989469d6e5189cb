// kettrix backups and kettrix restore: every deletion listed with its origin and undone, the
// list as before it; refusals that change nothing; a damaged journal reported, never followed.
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <map>
#include <set>

#include "tests/kettscan/kettscan_fixture.h"
#include "tests/support/list_links.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;
using ::testing::HasSubstr;

// Deletes libraries with the tool, then checks that backups lists them and that restore brings
// back file and links. The fixture builds the tree, rebuilds the list and keeps the links and the
// bytes of both libraries as they were; a test then compares the state after a restore with these.
// The journal in SAVE ties a backup to its original path, so some tests go without it or overwrite
// it to see what the tool does when that tie is gone.
constexpr const char* kLib = "C:\\APPS\\ONE\\SAME.DLL";
constexpr const char* kOther = "C:\\APPS\\TWO\\SAME.DLL";
constexpr const char* kUser = "C:\\APPS\\ONE\\USER.EXE";

using ListView = kettrix::testing::ListLinks;

class RestoreTest : public KettscanTest {
protected:
    RestoreTest() {
        // Both folders hold a SAME.DLL with the same module name, and the user beside each one
        // imports it. A restore that mixed the two up would show in the bytes or in the links.
        WriteModule("APPS/ONE/SAME.DLL", "SAME", "The first", {"BASE"});
        WriteModule("APPS/TWO/SAME.DLL", "SAME", "The second", {"BASE"});
        WriteModule("APPS/ONE/USER.EXE", "USER1", "Uses the first", {"SAME"});
        WriteModule("APPS/TWO/USER.EXE", "USER2", "Uses the second", {"SAME"});
        WriteModule("WINDOWS/SYSTEM/BASE.DLL", "BASE", "Used by both", {});
        RebuildList();
        // Taken after the rebuild and before any deletion; this is the state that a restore has to
        // reach again.
        m_before = View();
        m_bytes = {{kLib, HostBytes(kLib)}, {kOther, HostBytes(kOther)}};
    }
    ToolRun Run(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args);
    }
    ListView View() const {
        // A list that cannot be loaded counts as an empty one, so a comparison with the earlier
        // links fails instead of the test breaking off here.
        return kettrix::testing::LoadListLinks(g_strProgramDir).value_or(ListView{});
    }
    // Without a name the result is the SAVE folder itself.
    fs::path Save(const std::string& name = "") const {
        return m_machine.Host('C', "KETTRIX/SAVE") / name;
    }
    std::string Journal() const {
        // A journal that does not exist reads as empty text, the same as one without entries.
        std::ifstream in(Save("BACKUPS.JNL"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteJournal(const std::string& text) const {
        std::ofstream(Save("BACKUPS.JNL"), std::ios::binary | std::ios::trunc) << text;
    }
    void Delete(const char* pszPath) {
        // Both libraries have a user in the list when they are deleted, and no one is there to
        // answer a question.
        const ToolRun run = Run({"delete", "--yes", "--force", pszPath});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    ListView m_before;
    std::map<std::string, std::string> m_bytes;
};

TEST_F(RestoreTest, DeletionsAreListedAndUndoneToTheirOwnFoldersWithTheListAsBefore) {
    Delete(kLib);
    Delete(kOther); // the same name: the first backup moves to SAME_1.DLL
    const ToolRun listed = Run({"backups"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // The journal has to follow the renaming: the entry for the first library must now name
    // SAME_1.DLL, or the restore would bring back the wrong file.
    EXPECT_THAT(listed.out,
                HasSubstr("C:\\KETTRIX\\SAVE\\SAME_1.DLL: from C:\\APPS\\ONE\\SAME.DLL"));
    EXPECT_THAT(listed.out, HasSubstr("C:\\KETTRIX\\SAVE\\SAME.DLL: from C:\\APPS\\TWO\\SAME.DLL"));
    EXPECT_THAT(listed.out, HasSubstr("original path free"));
    EXPECT_TRUE(listed.err.empty()) << listed.err;
    EXPECT_EQ(View().count(kLib), 0u);
    // The user stays in the list but has lost its only link.
    EXPECT_EQ(View().at(kUser), std::set<std::string>{});

    for (const char* pszPath : {kLib, kOther}) {
        // The backup is chosen by its original path, which is unique here, while the file name
        // SAME.DLL is not.
        const ToolRun run = Run({"restore", pszPath});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(HostBytes(pszPath), m_bytes.at(pszPath));
    }
    EXPECT_EQ(View(), m_before);
    // An emptied journal may stay behind in SAVE, but it must hold no entry.
    EXPECT_TRUE(fs::is_empty(Save()) || Journal().empty());
    EXPECT_EQ(Run({"backups"}).out, "");
}

TEST_F(RestoreTest, ATakenPathIsRefusedAndWithForceItsFileIsBackedUpFirst) {
    Delete(kLib);
    m_machine.WriteFile('C', "APPS/ONE/SAME.DLL", "a newer file in the way");
    EXPECT_THAT(Run({"backups"}).out, HasSubstr("original path taken by another file"));
    const ToolRun refused = Run({"restore", kLib});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("is taken by another file"));
    // A refusal changes neither side: the newer file stays in place and the backup stays in SAVE.
    EXPECT_EQ(HostBytes(kLib), "a newer file in the way");
    EXPECT_EQ(HostBytes("C:\\KETTRIX\\SAVE\\SAME.DLL"), m_bytes.at(kLib));

    const ToolRun forced = Run({"restore", kLib, "--force"});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    // The two files change places. The newer one is saved under the name SAME.DLL, which the
    // restored backup no longer needs.
    EXPECT_THAT(forced.out, HasSubstr("backup: C:\\KETTRIX\\SAVE\\SAME.DLL"));
    EXPECT_EQ(HostBytes(kLib), m_bytes.at(kLib));
    // The file that was in the way is the one backup left, with its origin.
    EXPECT_EQ(HostBytes("C:\\KETTRIX\\SAVE\\SAME.DLL"), "a newer file in the way");
    // The size tells the two files apart: the text "a newer file in the way" has 23 characters.
    EXPECT_THAT(Run({"backups"}).out,
                HasSubstr("C:\\KETTRIX\\SAVE\\SAME.DLL: from C:\\APPS\\ONE\\SAME.DLL, 23 bytes"));
    EXPECT_EQ(View(), m_before);
}

TEST_F(RestoreTest, ABackupOfUnknownOriginIsListedAndRestoredOnlyWithTo) {
    // Written straight into SAVE, so no journal entry tells where it came from.
    m_machine.WriteFile('C', "KETTRIX/SAVE/OLD.DLL", "made before the journal");
    EXPECT_EQ(Run({"backups"}).out, "C:\\KETTRIX\\SAVE\\OLD.DLL: origin unknown, 23 bytes\n");
    const ToolRun refused = Run({"restore", "OLD.DLL"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("unknown origin; give --to"));
    // A target inside SAVE, one on drive Z: and one in a folder that does not exist are refused.
    // The backup must survive all three, because the restore below still needs it.
    for (const char* pszTo :
         {"C:\\KETTRIX\\SAVE\\NEW.DLL", "Z:\\OLD.DLL", "C:\\NOFOLDER\\OLD.DLL"}) {
        EXPECT_EQ(Run({"restore", "OLD.DLL", "--to", pszTo}).exitCode, 1) << pszTo;
    }
    const ToolRun run = Run({"restore", "C:\\KETTRIX\\SAVE\\OLD.DLL", "--to", "C:\\APPS\\OLD.DLL"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(HostBytes("C:\\APPS\\OLD.DLL"), "made before the journal");
    EXPECT_FALSE(HostExists("C:\\KETTRIX\\SAVE\\OLD.DLL"));
}

// Each damaged line is told and skipped; the backup it named is of unknown origin and nothing
// is restored by its word.
TEST_F(RestoreTest, DamagedJournalLinesAreReportedAndNeverFollowed) {
    Delete(kLib);
    const std::string good = Journal();
    ASSERT_FALSE(good.empty());
    std::string wrongCrc = good;
    // Finds the third tab and changes the character after it, the start of the checksum. In a line
    // such as those below the tabs are at 2, 4 and 6, so character 7 turns from '0' to '1'. The
    // search is needed because the earlier fields vary in length.
    wrongCrc[wrongCrc.find('\t', wrongCrc.find('\t', 3) + 1) + 1] ^= 1;
    // The path climbs above the root of C:. If it were followed, EVIL.DLL could appear there,
    // which the loop checks.
    const std::string escape = "K1\t1\t3\t00000000\tSAME.DLL\tC:\\APPS\\..\\..\\EVIL.DLL\n";
    const std::string offDrives = "K1\t1\t3\t00000000\tSAME.DLL\tQ:\\EVIL.DLL\n";
    struct Case {
        std::string journal;
        const char* pszReported;
    };
    const Case cases[] = {
        {wrongCrc, "size or CRC-32 does not match"},
        {good.substr(0, good.size() / 2), nullptr}, // a cut last line: no entry, no report
        {escape, "not an absolute DOS path"},
        {offDrives, "on none of the machine's drives"},
        {"K1\t1\t3\t00000000\tGONE.DLL\tC:\\APPS\\GONE.DLL\n", "no backup GONE.DLL in SAVE"},
    };
    for (const Case& c : cases) {
        // Only the journal is replaced; the backup itself stays in SAVE, so one deletion serves
        // all the cases and the final restore.
        WriteJournal(c.journal);
        const ToolRun listed = Run({"backups"});
        EXPECT_EQ(listed.exitCode, 0);
        EXPECT_THAT(listed.out, HasSubstr("SAME.DLL: origin unknown")) << c.journal;
        // The cut line has no text to look for, and a null pointer must not reach HasSubstr.
        if (c.pszReported) {
            EXPECT_THAT(listed.err, HasSubstr(c.pszReported)) << c.journal;
        }
        // With no valid entry, nothing connects this path with the backup, so the restore must
        // fail and create no file.
        const ToolRun run = Run({"restore", kLib});
        EXPECT_EQ(run.exitCode, 1) << c.journal;
        EXPECT_FALSE(HostExists(kLib));
        EXPECT_FALSE(fs::exists(m_machine.Host('C', "EVIL.DLL")));
    }
    // The sound line back: the restore goes through.
    WriteJournal(good);
    EXPECT_EQ(Run({"restore", kLib}).exitCode, 0);
    EXPECT_EQ(View(), m_before);
}

TEST_F(RestoreTest, UsageErrors) {
    EXPECT_EQ(Run({"restore"}).exitCode, 2);
    EXPECT_EQ(Run({"restore", kLib, "--to"}).exitCode, 2);
    EXPECT_EQ(Run({"restore", kLib, "--bogus"}).exitCode, 2);
    EXPECT_EQ(Run({"backups", "extra"}).exitCode, 2);
    // This command is well formed, but no backup has that origin, so it fails with 1 and not with
    // the usage code 2.
    EXPECT_EQ(Run({"restore", "C:\\APPS\\NONE.DLL"}).exitCode, 1);
}

} // namespace
