// Random trees give the same HYPERLINK.HYP from the engine, with one worker and with several,
// as from a plain sequential analysis written out here: the walk through the directory search,
// the file reader and the per-byte window over reads of the work buffer, and every resolution
// step asked of the platform.
#include "tests/engine/engine_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <random>
#include <sys/stat.h>

#include "engine/linking.h"
#include "engine/moduleprobe.h"
#include "fgutil/fgutil.h"
#include "module/nemodule.h"
#include "module/refscan.h"
#include "platform/machine/machine.h"
#include "res/resource.h"
#include "tests/support/recording_host.h"

namespace {

namespace fs = std::filesystem;

constexpr WORD kWorkBufferSize = 0x6000;
constexpr char kSaveDir[] = "C:\\KETTRIX\\SAVE";

struct StreamCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

void EnterName(CHyperLinkList& list, const CString& strName) {
    list.m_mapRefs.SetAt(strName, strName);
}

void ReferenceCollect(CHyperLinkList& list, const CString& strPath) {
    NeModuleInfo* pInfo = ReadNeImportedNames(strPath);
    if (!pInfo) {
        return;
    }
    for (const NeNameEntry* pEntry = pInfo->pImportedNames; pEntry; pEntry = pEntry->pNext) {
        EnterName(list, CString(pEntry->pszText) + ".DLL");
    }
    FreeNeModuleInfo(pInfo);
    const std::unique_ptr<std::FILE, StreamCloser> file(dos_fopen(strPath, "rb"));
    if (!file) {
        return;
    }
    CReferenceWindow window;
    const refscan::NameSink enter = [&](std::string_view name) {
        EnterName(list, CString(name.data(), static_cast<int>(name.size())));
    };
    std::size_t n = std::fread(list.m_pScanBuffer, 1, kWorkBufferSize - 1u, file.get());
    while (n > 0) {
        window.Scan(list.m_pScanBuffer, n, enter);
        n = std::fread(list.m_pScanBuffer, 1, kWorkBufferSize - 1u, file.get());
    }
}

CString ReferenceResolve(const CString& strModuleDir, const CString& strName) {
    for (const CString& strDir : {strModuleDir, g_strSystemDir, g_strWindowsDir}) {
        if (dos_access(strDir + strName, 0) == 0) {
            return strDir + strName;
        }
    }
    // The backups in SAVE are no answer, and SAVE as the current directory is not searched.
    char szCurrentDir[MAX_DOS_PATH];
    char szFound[MAX_DOS_PATH];
    if (dos_getcwd(szCurrentDir, sizeof szCurrentDir) && CString(szCurrentDir) == kSaveDir) {
        dos_searchenvdirs(strName, "PATH", szFound);
    } else {
        dos_searchenv(strName, "PATH", szFound);
    }
    const CString strFound = szFound;
    return strFound.Left(strFound.ReverseFind('\\')) == kSaveDir ? CString() : strFound;
}

void ReferenceLink(CHyperLinkList& list, int i) {
    CHyperLinkData* pRecord = list.GetRecord(i);
    const CString strDir = pRecord->m_strPath.Left(pRecord->m_strPath.ReverseFind('\\') + 1);
    for (POSITION pos = list.m_mapRefs.GetStartPosition(); pos;) {
        CString strKey;
        CString strName;
        list.m_mapRefs.GetNextAssoc(pos, strKey, strName);
        const CString strFound = ReferenceResolve(strDir, strName);
        CObject* pIndex = nullptr;
        if (strFound.IsEmpty() || strFound == pRecord->m_strPath ||
            !list.m_mapIndex.Lookup(strFound, pIndex)) {
            continue;
        }
        const WORD j = static_cast<CLinkIndex*>(pIndex)->m_nIndex;
        list.GetRecord(j)->m_wUsedBy.Add(static_cast<WORD>(i));
        pRecord->m_wUses.Add(j);
    }
    list.m_mapRefs.RemoveAll();
}

// The walk as the directory search gives it: files first, then every entry that is exactly a
// subdirectory.
void ReferenceScan(CHyperLinkList& list, const std::string& strDir) {
    find_t entry;
    for (unsigned nFound = dos_findfirst((strDir + "\\*.*").c_str(),
                                         _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH, &entry);
         nFound == 0; nFound = dos_findnext(&entry)) {
        const std::string strPath = strDir + "\\" + entry.name;
        if (HasModuleExtension(strPath.c_str()) && ProbeNeSignature(strPath.c_str())) {
            CHyperLinkData* pRecord = new CHyperLinkData;
            pRecord->m_strPath = strPath.c_str();
            pRecord->m_byStatus = RECORD_STATE_ACTIVE;
            list.m_arRecords.Add(pRecord);
        }
    }
    for (unsigned nFound = dos_findfirst((strDir + "\\*.*").c_str(), _A_SUBDIR, &entry);
         nFound == 0; nFound = dos_findnext(&entry)) {
        if (entry.attrib == _A_SUBDIR && entry.name[0] != '.' &&
            strDir + "\\" + entry.name != kSaveDir) {
            ReferenceScan(list, strDir + "\\" + entry.name);
        }
    }
}

// The rebuild step by step, on one thread, saved.
void ReferenceRebuild(CHyperLinkList& list) {
    for (int nDrive = 2; nDrive <= 25; ++nDrive) {
        if (GETDRIVETYPEEX(static_cast<int16_t>(nDrive)) == 1) {
            ReferenceScan(list, std::string(1, static_cast<char>('A' + nDrive)) + ":");
        }
    }
    list.BuildIndex();
    list.m_nScanBufferSize = kWorkBufferSize;
    list.m_pScanBuffer = static_cast<BYTE*>(LocalAlloc(LPTR, kWorkBufferSize));
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        ReferenceCollect(list, list.GetRecord(i)->m_strPath);
        ReferenceLink(list, i);
    }
    LocalFree(list.m_pScanBuffer);
    list.m_pScanBuffer = nullptr;
    list.Save(g_strProgramDir);
}

// A random Windows tree: modules of the same names in several folders, host names in both
// cases, imports and embedded names in both cases, names split across the work buffer's reads,
// and a PATH with upper- and lower-case entries.
class RandomTree {
public:
    RandomTree(kettrix::testing::TempMachine& machine, std::uint32_t seed)
        : m_machine(machine), m_random(seed) {}

    void Grow(int nModules) {
        for (int n = 0; n < nModules; ++n) {
            const std::string dir = Pick(kDirs);
            const std::string name = std::string(Pick(kNames)) + (Pick(4) == 0   ? ".VBX"
                                                                  : Pick(3) == 0 ? ".EXE"
                                                                                 : ".DLL");
            const std::string relative = dir.empty() ? name : dir + "/" + name;
            m_machine.WriteFile('C', relative, RandomModule());
            m_written.push_back(relative);
            if (Pick(5) == 0) {
                SetAttributes(relative, Pick(kFileAttributes));
            }
        }
        m_machine.WriteFile('C', "libs/NOTAMOD.DLL", "MZ plain");
        // A folder that is hidden, or carries any bit beside _A_SUBDIR, is not walked into.
        for (const char* dir : kDirs) {
            SetAttributes(dir, _A_NORMAL);
        }
        SetAttributes(Pick(kDirs + 1, kDirs + std::size(kDirs)), Pick(kFolderAttributes));
    }

    // A module deleted as "Löschen" deletes it: its bytes copied into SAVE, then the file gone.
    // Returns its DOS path.
    std::string DeleteOneWithBackup(const CHyperLinkList& list) {
        std::vector<std::string> paths;
        for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
            if (!list.GetPath(i).IsEmpty()) {
                paths.emplace_back(list.GetPath(i).View());
            }
        }
        const std::string dosPath = paths.at(Pick(paths.size()));
        const fs::path host = kettrix::machine::Current().Locate(dosPath).Host();
        fs::create_directories(m_machine.Host('C', "KETTRIX/SAVE"));
        fs::copy_file(host, m_machine.Host('C', "KETTRIX/SAVE") / host.filename(),
                      fs::copy_options::overwrite_existing);
        fs::remove(host);
        return dosPath;
    }

    // Some modules get other imports and names in the same file, with the modification time
    // set back to its second, as a tool that keeps dates would leave them.
    void RewriteSome() {
        for (const std::string& relative : m_written) {
            const fs::path host = m_machine.Host('C', relative);
            struct stat st {};
            if (Pick(3) != 0 || stat(host.c_str(), &st) != 0) {
                continue;
            }
            std::ofstream(host, std::ios::binary | std::ios::trunc) << RandomModule();
            const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec, 0}};
            utimensat(AT_FDCWD, host.c_str(), times, 0);
        }
    }

    std::string RandomModule() {
        kettrix::testing::NeBuilder builder;
        builder.Module("M");
        for (std::size_t k = Pick(4); k > 0; --k) {
            builder.Import(Pick(kImports));
        }
        std::string data(Pick(3) == 0 ? 0x5FFF - 5 + Pick(10) : Pick(3000), 'x');
        for (std::size_t k = Pick(5); k > 0; --k) {
            // Appended: GCC 12 at -O3 warns falsely (-Wrestrict) on " " + std::string.
            std::string text(1, ' ');
            text.append(Pick(kNames)).append(Pick(2) ? ".dll " : ".VBX ");
            data.insert(std::min(data.size(), Pick(data.size() + 1)), text);
        }
        builder.Segment(data);
        return builder.Build();
    }

    // Some files go and some stop being modules, as between two runs.
    void RemoveSome() {
        for (const std::string& relative : m_written) {
            if (Pick(4) == 0) {
                fs::remove(m_machine.Host('C', relative));
            } else if (Pick(8) == 0) {
                m_machine.WriteFile('C', relative, "MZ no longer a module");
            }
        }
    }

    std::string RandomPath() {
        std::string path = "C:\\WINDOWS";
        for (const char* entry : {"c:\\libs", "C:\\LIBS", "C:\\APPS\\TWO", ";", "C:\\apps\\one"}) {
            if (Pick(2)) {
                path += std::string(";") + entry;
            }
        }
        return path;
    }

    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : m_random() % n; }

private:
    template <typename T, std::size_t N> T Pick(const T (&items)[N]) { return items[Pick(N)]; }
    std::string Pick(const char* const* first, const char* const* last) {
        return first[Pick(static_cast<std::size_t>(last - first))];
    }

    void SetAttributes(const std::string& relative, unsigned attrib) {
        std::string dosPath = "C:\\" + relative;
        std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
        dos_setfileattr(dosPath.c_str(), attrib);
    }

    static constexpr const char* kDirs[] = {
        "",         "WINDOWS",    "WINDOWS/SYSTEM", "APPS/ONE",  "APPS/ONE/INNER",
        "APPS/TWO", "apps/Mixed", "libs",           "LIBS/DEEP", "LIBS/DEEP/DEEPER"};
    static constexpr const char* kNames[] = {"A", "B", "c", "Dd", "LONGNAME1", "E~1", "F_G", "h"};
    static constexpr const char* kImports[] = {"A", "B", "c", "KERNEL", "USER", "dd", "E~1"};
    static constexpr unsigned kFileAttributes[] = {_A_HIDDEN, _A_SYSTEM, _A_NORMAL,
                                                   _A_HIDDEN | _A_ARCH};
    static constexpr unsigned kFolderAttributes[] = {_A_NORMAL, _A_HIDDEN, _A_ARCH, _A_SYSTEM,
                                                     _A_RDONLY};

    kettrix::testing::TempMachine& m_machine;
    std::mt19937 m_random;
    std::vector<std::string> m_written;
};

class EquivalenceTest : public EngineTest {
protected:
    std::string ReferenceBytes() {
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        ReferenceRebuild(list);
        return FileBytes();
    }

    std::string EngineBytes(const char* pszJobs) {
        const JobsScope jobs(pszJobs);
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        Rebuild(list);
        return FileBytes();
    }
};

TEST_F(EquivalenceTest, RandomTreesGiveTheSameFileAsTheSequentialAnalysis) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        RandomTree tree(m_machine, seed);
        m_machine.config().path = tree.RandomPath();
        m_machine.Reboot();
        tree.Grow(40);
        ASSERT_EQ(dos_chdir(tree.Pick(2) ? "C:\\LIBS" : "C:\\KETTRIX"), 0);
        for (int round = 0; round < 2; ++round) {
            const std::string reference = ReferenceBytes();
            ASSERT_FALSE(reference.empty());
            EXPECT_EQ(EngineBytes("1"), reference) << "seed " << seed << " round " << round;
            EXPECT_EQ(EngineBytes("4"), reference) << "seed " << seed << " round " << round;
            tree.RemoveSome();
        }
        fs::remove_all(m_machine.Host('C', "APPS"));
        fs::remove_all(m_machine.Host('C', "apps"));
        fs::remove_all(m_machine.Host('C', "libs"));
        fs::remove_all(m_machine.Host('C', "LIBS"));
    }
}

TEST_F(EquivalenceTest, UpdateGivesTheSameFileWithOneWorkerAndWithSeveral) {
    RandomTree tree(m_machine, 99);
    m_machine.config().path = tree.RandomPath();
    m_machine.Reboot();
    tree.Grow(30);
    Rebuild(m_list);
    const std::string before = FileBytes();
    // Both updates start from the same list and the same memo: the first one's memo would tell
    // the second that the modules it analysed again are as it saw them.
    const fs::path memo =
        kettrix::machine::Current().Locate("C:\\KETTRIX\\HYPROBE.DAT", true).Host();
    std::ifstream memoIn(memo, std::ios::binary);
    const std::string memoBefore(std::istreambuf_iterator<char>(memoIn), {});
    tree.RemoveSome();
    tree.Grow(20);
    std::string results[2];
    const char* const apszJobs[] = {"1", "4"};
    for (int k = 0; k < 2; ++k) {
        WriteFileBytes(before);
        std::ofstream(memo, std::ios::binary | std::ios::trunc) << memoBefore;
        const JobsScope jobs(apszJobs[k]);
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        ASSERT_TRUE(list.Load(g_strProgramDir));
        Update(list);
        results[k] = FileBytes();
    }
    EXPECT_NE(results[0], before);
    EXPECT_EQ(results[1], results[0]);
}

// After a deletion with backup, the rebuild gives the sequential analysis's file, and the update
// of the list from before the deletion the same modules with the same links, less those that
// the rebuild finds anew for the deleted module's users (the update does not resolve existing
// modules again). The deleted module is linked from nowhere, its backup no record.
TEST_F(EquivalenceTest, RebuildAndUpdateAgreeAfterADeletionWithBackup) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        RandomTree tree(m_machine, seed);
        m_machine.config().path = tree.RandomPath() + (tree.Pick(2) ? ";C:\\KETTRIX\\SAVE" : "");
        m_machine.Reboot();
        tree.Grow(40);
        m_machine.MakeDir('C', "KETTRIX/SAVE");
        ASSERT_EQ(dos_chdir(tree.Pick(3) ? kSaveDir : "C:\\LIBS"), 0);
        CHyperLinkList before{CHyperLinkList::EmptyList{}};
        Rebuild(before);
        std::string beforeBytes = FileBytes();
        for (int nDeletion = 0; nDeletion < 2; ++nDeletion) {
            const std::string deleted = tree.DeleteOneWithBackup(before);
            const ListView beforeView = View(before);

            const std::string reference = ReferenceBytes();
            EXPECT_EQ(EngineBytes("4"), reference) << "seed " << seed;
            const ListView rebuilt = FileView();
            WriteFileBytes(beforeBytes);
            CHyperLinkList updated{CHyperLinkList::EmptyList{}};
            ASSERT_TRUE(updated.Load(g_strProgramDir));
            Update(updated);
            const ListView updatedView = View(updated);

            ASSERT_EQ(updatedView.size(), rebuilt.size()) << "seed " << seed;
            EXPECT_EQ(rebuilt.count(deleted), 0u);
            for (const auto& [path, record] : rebuilt) {
                ASSERT_EQ(updatedView.count(path), 1u) << "seed " << seed << " " << path;
                const RecordView& update = updatedView.at(path);
                EXPECT_FALSE(record.uses.contains(deleted) || update.uses.contains(deleted));
                EXPECT_NE(path.rfind(kSaveDir, 0), 0u) << path;
                const bool bUsedDeleted = beforeView.at(path).uses.contains(deleted);
                EXPECT_TRUE(std::includes(record.uses.begin(), record.uses.end(),
                                          update.uses.begin(), update.uses.end()))
                    << "seed " << seed << " " << path;
                if (!bUsedDeleted) {
                    EXPECT_EQ(update.uses, record.uses) << "seed " << seed << " " << path;
                }
            }
            // The next deletion starts from the rebuilt list.
            WriteFileBytes(reference);
            beforeBytes = reference;
            before.Empty();
            ASSERT_TRUE(before.Load(g_strProgramDir));
        }
        for (const char* pszDir : {"APPS", "apps", "libs", "LIBS", "KETTRIX/SAVE"}) {
            fs::remove_all(m_machine.Host('C', pszDir));
        }
    }
}

TEST_F(EquivalenceTest, AnUpdateAfterRewritesInPlaceEqualsARebuild) {
    for (std::uint32_t seed = 31; seed <= 36; ++seed) {
        RandomTree tree(m_machine, seed);
        m_machine.config().path = tree.RandomPath();
        m_machine.Reboot();
        tree.Grow(30);
        Rebuild(m_list);
        // Only rewrites: files that come or go change how unchanged modules' names resolve,
        // which an update leaves to the next rebuild.
        tree.RewriteSome();
        CHyperLinkList updated{CHyperLinkList::EmptyList{}};
        ASSERT_TRUE(updated.Load(g_strProgramDir));
        Update(updated);
        CHyperLinkList rebuilt{CHyperLinkList::EmptyList{}};
        Rebuild(rebuilt);
        EXPECT_EQ(View(updated), View(rebuilt)) << "seed " << seed;
        m_list.Empty();
        for (const char* dir : {"APPS", "apps", "libs", "LIBS", "WINDOWS"}) {
            fs::remove_all(m_machine.Host('C', dir));
        }
        fs::create_directories(m_machine.Host('C', "WINDOWS/SYSTEM"));
    }
}

TEST_F(EngineTest, ResolutionSeesAFileRemovedThroughThePlatformDuringTheRun) {
    WriteModule('C', "ONE/FIRST.EXE", {"LIB"});
    WriteModule('C', "TWO/SECOND.EXE", {"LIB"});
    WriteModule('C', "WINDOWS/SYSTEM/LIB.DLL");
    WriteModule('C', "WINDOWS/LIB.DLL");
    m_onLine = [](int nID, const std::string& text) {
        if (nID == IDC_DETAIL && text == "C:\\TWO\\SECOND.EXE") {
            dos_remove("C:\\WINDOWS\\SYSTEM\\LIB.DLL");
        }
    };
    const JobsScope jobs("4");
    Rebuild(m_list);
    const ListView view = View(m_list);
    EXPECT_EQ(view.at("C:\\ONE\\FIRST.EXE").uses,
              (std::set<std::string>{"C:\\WINDOWS\\SYSTEM\\LIB.DLL"}));
    EXPECT_EQ(view.at("C:\\TWO\\SECOND.EXE").uses, (std::set<std::string>{"C:\\WINDOWS\\LIB.DLL"}));
}

// A module read ahead during the walk and rewritten under its name through the platform before
// the analysis reaches it: the analysis reads the new file, as one reading in turn would.
TEST_F(EngineTest, AnalysisReadsAModuleReplacedThroughThePlatformAfterTheWalk) {
    for (const char* pszJobs : {"1", "4"}) {
        WriteModule('C', "ONE/FIRST.EXE");
        WriteModule('C', "TWO/SECOND.EXE", {"OLD"});
        WriteModule('C', "TWO/OLD.DLL");
        WriteModule('C', "TWO/NEW.DLL");
        WriteModule('C', "SPARE/SECOND.EXE", {"NEW"});
        m_onLine = [](int nID, const std::string& text) {
            if (nID == IDC_DETAIL && text == "C:\\ONE\\FIRST.EXE") {
                dos_remove("C:\\TWO\\SECOND.EXE");
                dos_rename("C:\\SPARE\\SECOND.EXE", "C:\\TWO\\SECOND.EXE");
            }
        };
        const JobsScope jobs(pszJobs);
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        Rebuild(list);
        EXPECT_EQ(View(list).at("C:\\TWO\\SECOND.EXE").uses,
                  (std::set<std::string>{"C:\\TWO\\NEW.DLL"}))
            << pszJobs;
        dos_remove("C:\\TWO\\SECOND.EXE");
    }
}

// Subtrees are visited ahead on workers; a module moved through the platform while the walk is
// in the first of them is found where the walk meets it, as the walk in turn would find it.
TEST_F(EngineTest, WalkSeesAModuleMovedThroughThePlatformDuringIt) {
    for (const char* pszJobs : {"1", "4"}) {
        for (int n = 1; n <= 9; ++n) {
            WriteModule('C',
                        "APPS/A" + std::to_string(n) + "/INNER/M" + std::to_string(n) + ".DLL");
        }
        WriteModule('C', "APPS/A9/MOVED.DLL");
        m_onLine = [](int nID, const std::string& text) {
            if (nID == IDC_DETAIL && text == "C:\\APPS\\A1\\") {
                dos_rename("C:\\APPS\\A9\\MOVED.DLL", "C:\\APPS\\A5\\INNER\\MOVED.DLL");
            }
        };
        const JobsScope jobs(pszJobs);
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        Rebuild(list);
        const ListView view = View(list);
        EXPECT_EQ(view.count("C:\\APPS\\A5\\INNER\\MOVED.DLL"), 1u) << pszJobs;
        EXPECT_EQ(view.count("C:\\APPS\\A9\\MOVED.DLL"), 0u) << pszJobs;
        EXPECT_EQ(view.size(), 10u) << pszJobs;
        dos_remove("C:\\APPS\\A5\\INNER\\MOVED.DLL");
    }
}

} // namespace
