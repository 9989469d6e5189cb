// The record positions an update leaves: new modules in the order the walk meets them, and
// records in no walk order (after removals and additions) matched to their modules as before.
#include "tests/engine/engine_fixture.h"

#include <string>
#include <vector>

#include "res/resource.h"

namespace {

using Paths = std::vector<std::string>;

struct Module {
    const char* relative;         // on C:
    const char* import = nullptr; // the module it imports, if any
};

class UpdateOrderTest : public EngineTest {
protected:
    void Write(const std::vector<Module>& modules) {
        for (const Module& module : modules) {
            if (module.import) {
                WriteModule('C', module.relative, {module.import});
            } else {
                WriteModule('C', module.relative);
            }
        }
    }
    void Remove(const std::vector<const char*>& relatives) {
        for (const char* relative : relatives) {
            std::filesystem::remove(m_machine.Host('C', relative));
        }
    }
};

TEST_F(UpdateOrderTest, NewModulesTakePositionsInTheOrderTheWalkMeetsThem) {
    Write({{"APP/OLD.DLL"}});
    Rebuild(m_list);
    // Written in no walk order: files of a folder before its subfolders, both by name.
    Write({{"B/X.DLL"},
           {"APP/SUB/Q.VBX"},
           {"Z.DLL"},
           {"APP/B.DLL", "OLD"},
           {"APP/SUB/A.DLL"},
           {"A.EXE", "Z"},
           {"APP/A.DLL"}});
    Update(m_list);
    EXPECT_EQ(m_lines[IDC_NOTE2], "Neue Dateien: 7");
    EXPECT_EQ(RecordPaths(), (Paths{"C:\\APP\\OLD.DLL", "C:\\A.EXE", "C:\\Z.DLL", "C:\\APP\\A.DLL",
                                    "C:\\APP\\B.DLL", "C:\\APP\\SUB\\A.DLL", "C:\\APP\\SUB\\Q.VBX",
                                    "C:\\B\\X.DLL"}));
    EXPECT_EQ(FileView(), View(m_list));
}

TEST_F(UpdateOrderTest, AnUpdateOfAnEmptyListPlacesTheModulesAsARebuildDoes) {
    Write({{"WIN/SYS/GDI.EXE"},
           {"APP/MAIN.EXE", "LIB"},
           {"APP/LIB.DLL", "GDI"},
           {"TOP.EXE", "MAIN"},
           {"APP/EXTRA/C.VBX"}});
    Update(m_list);
    const Paths updated = RecordPaths();
    const ListView updatedView = View(m_list);
    m_list.Empty();
    Rebuild(m_list);
    EXPECT_EQ(updated, RecordPaths());
    EXPECT_EQ(updatedView, View(m_list));
}

// One change of the tree and the positions the update leaves ("" for a free slot).
struct TreeChange {
    std::vector<const char*> removed;
    std::vector<Module> added;
    Paths positions;
};

struct ShuffledTree {
    const char* name;
    std::vector<Module> initial; // rebuilt
    std::vector<TreeChange> changes;
};

class ShuffledTreeTest : public UpdateOrderTest,
                         public ::testing::WithParamInterface<ShuffledTree> {};

TEST_P(ShuffledTreeTest, UpdatesToTheSameRecordsAndLinks) {
    const ShuffledTree& tree = GetParam();
    Write(tree.initial);
    Rebuild(m_list);
    for (const TreeChange& change : tree.changes) {
        Remove(change.removed);
        Write(change.added);
        Update(m_list);
        EXPECT_EQ(RecordPaths(), change.positions);
        EXPECT_EQ(FileView(), View(m_list));
        // Nothing changed since: every record is met where it stands, none is new or gone.
        const std::string strBefore = FileBytes();
        Update(m_list);
        EXPECT_EQ(m_lines[IDC_NOTE2], "Neue Dateien: 0");
        EXPECT_EQ(m_lines[IDC_NOTE3], "Gel\xF6schte Dateien: 0");
        EXPECT_EQ(RecordPaths(), change.positions);
        EXPECT_EQ(FileBytes(), strBefore);
    }
    // The links are those of a rebuild of the tree as it is now.
    const ListView updated = View(m_list);
    CHyperLinkList rebuilt{CHyperLinkList::EmptyList{}};
    Rebuild(rebuilt);
    EXPECT_EQ(updated, View(rebuilt));
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ShuffledTreeTest,
    ::testing::Values(
        ShuffledTree{
            "FirstFolderReplacedByALastOne",
            {{"A/X.DLL"}, {"B/Y.DLL", "X"}, {"C/Z.DLL"}},
            {{{"A/X.DLL"}, {{"D/W.DLL", "Y"}}, {"C:\\D\\W.DLL", "C:\\B\\Y.DLL", "C:\\C\\Z.DLL"}},
             {{"C/Z.DLL"},
              {{"E/U.DLL", "W"}, {"A/V.DLL", "Y"}},
              {"C:\\D\\W.DLL", "C:\\B\\Y.DLL", "C:\\A\\V.DLL", "C:\\E\\U.DLL"}}}},
        ShuffledTree{
            "FreedSlotsTakenInReverseAndThenAppended",
            {{"ROOT.EXE", "LIB"}, {"APP/LIB.DLL"}, {"APP/SUB/DEEP.DLL", "LIB"}, {"APP/SUB2/K.VBX"}},
            {{{"ROOT.EXE", "APP/SUB/DEEP.DLL"},
              {{"Z/LAST.DLL", "LIB"}, {"APP/FIRST.DLL"}},
              {"C:\\Z\\LAST.DLL", "C:\\APP\\LIB.DLL", "C:\\APP\\FIRST.DLL",
               "C:\\APP\\SUB2\\K.VBX"}},
             {{},
              {{"ROOT.EXE", "LIB"}},
              {"C:\\Z\\LAST.DLL", "C:\\APP\\LIB.DLL", "C:\\APP\\FIRST.DLL", "C:\\APP\\SUB2\\K.VBX",
               "C:\\ROOT.EXE"}}}},
        ShuffledTree{"AFreeSlotLeftBetweenRecordsOutOfOrder",
                     {{"A.DLL"}, {"B.DLL", "A"}, {"C.DLL"}, {"D/E.DLL", "C"}},
                     {{{"A.DLL", "C.DLL"},
                       {{"F/G.DLL", "B"}},
                       {"", "C:\\B.DLL", "C:\\F\\G.DLL", "C:\\D\\E.DLL"}},
                      {{"B.DLL"}, {}, {"", "", "C:\\F\\G.DLL", "C:\\D\\E.DLL"}}}}),
    [](const ::testing::TestParamInfo<ShuffledTree>& info) { return info.param.name; });

} // namespace
