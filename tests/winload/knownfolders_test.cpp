// The last run's knowledge found by folder: each folder's first mark and its files in the order
// they were known, nothing for a folder never marked, over enough folders to share slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winload/knownfolders.h"

namespace {

using kettrix::winload::FolderMark;
using kettrix::winload::KnownFolders;
using kettrix::winload::OtherFiles;
using kettrix::winload::OtherNeFile;

// Builds KnownFolders tables from lists of marks and files and checks what Find returns for a
// folder. Marks are compared by address, not by content, which shows exactly which of several
// marks for one path was found. The lists must therefore stay alive and unchanged while a table
// built from them is in use. Paths turns the found file pointers into text, so that their order
// can be compared too.
std::vector<std::string> Paths(const KnownFolders::Folder& folder) {
    std::vector<std::string> paths;
    for (const OtherNeFile* file : folder.files) {
        paths.push_back(file->path);
    }
    return paths;
}

OtherNeFile File(std::string path) {
    return OtherNeFile{std::move(path), false, {}, {}};
}

TEST(KnownFoldersTest, AFolderGivesItsFirstMarkAndItsFilesInTheKnownOrder) {
    OtherFiles known;
    // C:\WINDOWS is marked twice, at places 1 and 3; the first mark, with 2 and 7, is the one to
    // be found.
    known.folders = {FolderMark{"C:", 1, std::nullopt}, FolderMark{"C:\\WINDOWS", 2, 7},
                     FolderMark{"C:\\WINDOWS\\SYSTEM", 3, 8}, FolderMark{"C:\\WINDOWS", 4, 9},
                     FolderMark{"C:\\EMPTY", 5, 10}};
    known.files = {File("C:\\WINDOWS\\SYSTEM\\SND.DRV"), File("C:\\WINDOWS\\STARS.SCR"),
                   File("C:\\WINDOWS\\SYSTEM\\DESK.CPL"), File("C:\\NOWHERE\\LOST.DRV"),
                   File("C:\\WINDOWS\\ARCADE.SCR")};
    // Built only after both lists are complete, since a vector that grows may move its elements
    // and leave pointers to them dangling.
    const KnownFolders folders(known);

    const struct {
        const char* folder;
        const FolderMark* mark;
        std::vector<std::string> files;
    } cases[] = {
        {"C:", &known.folders[0], {}},
        {"C:\\WINDOWS", &known.folders[1], {"C:\\WINDOWS\\STARS.SCR", "C:\\WINDOWS\\ARCADE.SCR"}},
        {"C:\\WINDOWS\\SYSTEM",
         &known.folders[2],
         {"C:\\WINDOWS\\SYSTEM\\SND.DRV", "C:\\WINDOWS\\SYSTEM\\DESK.CPL"}},
        {"C:\\EMPTY", &known.folders[4], {}},
        {"C:\\NOWHERE", nullptr, {}}, // files whose folder was never marked are never taken
        {"C:\\WINDOWS\\", nullptr, {}},
        {"", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The path has to match exactly, so a trailing backslash finds nothing. Only files
        // directly in the folder belong to it: SND.DRV is listed under SYSTEM and not under
        // C:\WINDOWS as well.
        const KnownFolders::Folder found = folders.Find(c.folder);
        EXPECT_EQ(found.mark, c.mark);
        EXPECT_EQ(Paths(found), c.files);
    }
}

TEST(KnownFoldersTest, ManyFoldersAreEachFoundAndNothingElse) {
    OtherFiles known;
    for (int i = 0; i < 5000; ++i) {
        const std::string folder =
            "C:\\APPS\\G" + std::to_string(i % 37) + "\\APP" + std::to_string(i);
        known.folders.push_back(FolderMark{folder, static_cast<std::uint64_t>(i), std::nullopt});
        // Every third folder gets one file, so a lookup that returned a neighbour's files would
        // show up in the count below.
        if (i % 3 == 0) {
            known.files.push_back(File(folder + "\\HELP.DRV"));
        }
    }
    const KnownFolders folders(known);
    for (int i = 0; i < 5000; ++i) {
        const KnownFolders::Folder found = folders.Find(known.folders[i].folder);
        ASSERT_EQ(found.mark, &known.folders[i]);
        ASSERT_EQ(found.files.size(), i % 3 == 0 ? 1u : 0u);
        // The added X makes a path that was never marked. A digit would not do: APP1 with a 0 is
        // APP10, which exists.
        ASSERT_EQ(folders.Find(known.folders[i].folder + "X").mark, nullptr);
    }
}

// Lookups mostly come in the order the folders were marked; any other order, and lookups in
// another table between them, find the same.
TEST(KnownFoldersTest, EachTableFindsItsOwnMarksInAnyOrder) {
    OtherFiles first;
    OtherFiles second;
    for (int i = 0; i < 50; ++i) {
        const std::string folder = "C:\\APP" + std::to_string(i);
        first.folders.push_back(FolderMark{folder, static_cast<std::uint64_t>(i), std::nullopt});
        if (i % 2 == 0) { // the second table knows every other folder, in reverse
            // Inserting at the front reverses the order: folder 48 ends up at place 0 and folder 0
            // at place 24.
            second.folders.insert(second.folders.begin(), FolderMark{folder, 0, std::nullopt});
        }
    }
    const KnownFolders firstFolders(first);
    const KnownFolders secondFolders(second);
    auto expectFound = [&](int i) {
        SCOPED_TRACE(i);
        const std::string folder = first.folders[static_cast<std::size_t>(i)].folder;
        EXPECT_EQ(firstFolders.Find(folder).mark, &first.folders[static_cast<std::size_t>(i)]);
        // Undoes that reversal. With 25 marks, folder 10 is at 25 - 1 - 5 = 19. Odd folders are
        // not in the second table and must give no mark.
        const FolderMark* secondMark =
            i % 2 == 0 ? &second.folders[second.folders.size() - 1 - static_cast<std::size_t>(i / 2)]
                       : nullptr;
        EXPECT_EQ(secondFolders.Find(folder).mark, secondMark);
    };
    for (int i = 0; i < 50; ++i) {
        expectFound(i);
    }
    // Backwards and with gaps: 49, 46, 43 and so on down to 1. The odd step makes folders that the
    // second table knows alternate with ones it does not.
    for (int i = 49; i >= 0; i -= 3) {
        expectFound(i);
    }
}

TEST(KnownFoldersTest, NothingKnownFindsNothing) {
    // A table built from nothing at all and one built from empty lists must both answer a lookup
    // with no mark.
    EXPECT_EQ(KnownFolders().Find("C:").mark, nullptr);
    EXPECT_EQ(KnownFolders(OtherFiles()).Find("C:\\WINDOWS").mark, nullptr);
}

} // namespace
