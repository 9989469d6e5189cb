// The full rebuild on temporary machines: discovery order, resolution order, letter case, the
// drives scanned, self names and mutual use, and the file written.
#include "tests/engine/engine_fixture.h"

#include "app/openlist.h"

#include "app/globals.h"
#include "app/maindialog.h"
#include "platform/backend/headless/headless.h"
#include "platform/win16.h"
#include "res/resource.h"

namespace {

using PathList = std::vector<std::string>;

TEST_F(EngineTest, DiscoveryTakesADirectorysModulesBeforeItsSubdirectories) {
    WriteModule('C', "A.DLL");
    WriteModule('C', "Z.EXE");
    WriteModule('C', "SUB/B.DLL");
    m_machine.WriteFile('C', "PLAIN.EXE", kettrix::testing::PlainDosFile());
    m_machine.WriteFile('C', "WIN32.EXE", kettrix::testing::ForeignStubFile("PE\0\0"));
    m_machine.WriteFile('C', "NOTES.TXT", "A.DLL B.DLL");
    Rebuild(m_list);
    const PathList paths = RecordPaths();
    ASSERT_EQ(paths.size(), 3u);
    // Compared as a set, because the order of files within one directory is left open; the
    // subdirectory's module must still come third.
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.begin() + 2),
              (std::set<std::string>{"C:\\A.DLL", "C:\\Z.EXE"}));
    EXPECT_EQ(paths[2], "C:\\SUB\\B.DLL");
}

// 0x10080 has the low word 0x80, so the probe looks at 0x80 in FAR.DLL, finds no new header there
// and drops the file. AT80.DLL, with its header really at 0x80, shows that the offset itself is
// accepted. SHORT.DLL ends after two bytes, before the offset field at 0x3C.
TEST_F(EngineTest, ProbeReadsOnlyTheLowWordOfTheNewHeaderOffset) {
    kettrix::testing::NeBuilder at80;
    at80.Module("AT80").NeHeaderAt(0x80);
    m_machine.WriteFile('C', "AT80.DLL", at80.Build());
    kettrix::testing::NeBuilder far;
    far.Module("FAR").NeHeaderAt(0x10080);
    m_machine.WriteFile('C', "FAR.DLL", far.Build());
    m_machine.WriteFile('C', "SHORT.DLL", "MZ");
    Rebuild(m_list);
    EXPECT_EQ(RecordPaths(), (PathList{"C:\\AT80.DLL"}));
}

TEST_F(EngineTest, HiddenFilesAreProbedButMarkedDirectoriesAreNotEntered) {
    WriteModule('C', "HIDDEN.DLL");
    WriteModule('C', "ARCH/IN.DLL");
    ASSERT_EQ(dos_setfileattr("C:\\HIDDEN.DLL", _A_HIDDEN | _A_SYSTEM), 0u);
    // The archive bit on the directory is enough to keep the walk out, so IN.DLL gets no record,
    // while the attributes set on the file above do not stop it from being probed.
    ASSERT_EQ(dos_setfileattr("C:\\ARCH", _A_ARCH), 0u);
    Rebuild(m_list);
    EXPECT_EQ(RecordPaths(), (PathList{"C:\\HIDDEN.DLL"}));
}

// APP.EXE has a LIB.DLL beside it and takes that one; OTHER.EXE has none, so its search goes on to
// the system directory.
TEST_F(EngineTest, OwnDirectoryBeatsTheSystemDirectory) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    WriteModule('C', "WINDOWS/SYSTEM/LIB.DLL");
    WriteModule('C', "OTHER/OTHER.EXE", {"LIB"});
    Rebuild(m_list);
    const ListView view = View(m_list);
    EXPECT_EQ(view.at("C:\\APP\\APP.EXE").uses, (std::set<std::string>{"C:\\APP\\LIB.DLL"}));
    EXPECT_EQ(view.at("C:\\OTHER\\OTHER.EXE").uses,
              (std::set<std::string>{"C:\\WINDOWS\\SYSTEM\\LIB.DLL"}));
    EXPECT_EQ(view.at("C:\\WINDOWS\\SYSTEM\\LIB.DLL").usedBy,
              (std::set<std::string>{"C:\\OTHER\\OTHER.EXE"}));
}

// Each name exists in one place, so a link proves that this place was reached. LIBS is neither the
// program's own directory nor a Windows one and is found through PATH.
TEST_F(EngineTest, WindowsDirectoryComesAfterTheSystemDirectoryAndPathLast) {
    WriteModule('C', "APP/APP.EXE", {"ONLYWIN", "ONLYPATH"});
    WriteModule('C', "WINDOWS/ONLYWIN.DLL");
    WriteModule('C', "LIBS/ONLYPATH.DLL");
    m_machine.config().path = "C:\\WINDOWS;C:\\LIBS";
    m_machine.Reboot();
    Rebuild(m_list);
    EXPECT_EQ(View(m_list).at("C:\\APP\\APP.EXE").uses,
              (std::set<std::string>{"C:\\WINDOWS\\ONLYWIN.DLL", "C:\\LIBS\\ONLYPATH.DLL"}));
}

// The path built from the entry c:\libs differs in case from the recorded C:\LIBS\ONLYPATH.DLL,
// and records are looked up by exact spelling, so the file found leads to no record.
TEST_F(EngineTest, LowerCasePathEntryFindsTheFileButGivesNoLink) {
    WriteModule('C', "APP/APP.EXE", {"ONLYPATH"});
    WriteModule('C', "LIBS/ONLYPATH.DLL");
    m_machine.config().path = "c:\\libs";
    m_machine.Reboot();
    Rebuild(m_list);
    EXPECT_TRUE(View(m_list).at("C:\\APP\\APP.EXE").uses.empty());
}

// The backups in SAVE are no part of the installation: not walked into, not found by the search
// along PATH while SAVE is the current directory (as the program leaves it), nor when PATH names
// it; any other current directory is still searched first.
TEST_F(EngineTest, BackupFolderIsNeitherScannedNorSearched) {
    struct Case {
        const char* pszCurrentDir;
        const char* pszPath;
        std::set<std::string> uses;
    };
    // The second row gives no link at all: with SAVE ahead of LIBS in PATH, the copy in LIBS is
    // not taken either. In the last row the copy in the current directory wins over the one along
    // PATH.
    const Case cases[] = {
        {"C:\\KETTRIX\\SAVE", "C:\\LIBS", {"C:\\LIBS\\GONE.DLL"}},
        {"C:\\KETTRIX\\SAVE", "C:\\KETTRIX\\SAVE;C:\\LIBS", {}},
        {"C:\\KETTRIX\\SAVE", "", {}},
        {"C:\\OTHER", "C:\\LIBS", {"C:\\OTHER\\GONE.DLL"}},
    };
    // No GONE.DLL lies beside APP.EXE or in the Windows directories, so the current directory and
    // PATH decide the outcome.
    WriteModule('C', "APP/APP.EXE", {"GONE"});
    WriteModule('C', "KETTRIX/SAVE/GONE.DLL", {"APP"});
    WriteModule('C', "KETTRIX/SAVE/INNER/DEEP.DLL");
    WriteModule('C', "LIBS/GONE.DLL");
    WriteModule('C', "OTHER/GONE.DLL");
    for (const Case& c : cases) {
        for (const ProgramRun run : {kProgramRebuild, kProgramUpdate}) {
            m_machine.config().path = c.pszPath;
            m_machine.Reboot();
            ASSERT_EQ(dos_chdir(c.pszCurrentDir), 0);
            CHyperLinkList list{CHyperLinkList::EmptyList{}};
            run(list);
            const ListView view = View(list);
            EXPECT_EQ(view.count("C:\\KETTRIX\\SAVE\\GONE.DLL"), 0u) << c.pszPath;
            EXPECT_EQ(view.count("C:\\KETTRIX\\SAVE\\INNER\\DEEP.DLL"), 0u) << c.pszPath;
            EXPECT_EQ(view.at("C:\\APP\\APP.EXE").uses, c.uses)
                << c.pszCurrentDir << " " << c.pszPath;
            // Without this the next run would meet the list file saved by this one.
            dos_remove("C:\\KETTRIX\\HYPERLINK.HYP");
        }
    }
}

TEST_F(EngineTest, SelfNamesGiveNoLinkAndMutualUseIsRecordedOnceEachWay) {
    WriteModule('C', "APP/SELF.DLL", {"SELF"}, "loads self.dll and SELF.DLL");
    // B is named three times, once as an import and twice in the text, yet must give one entry.
    WriteModule('C', "APP/A.DLL", {"B"}, "also B.DLL, b.dll");
    WriteModule('C', "APP/B.DLL", {"A"});
    Rebuild(m_list);
    const ListView view = View(m_list);
    EXPECT_TRUE(view.at("C:\\APP\\SELF.DLL").uses.empty());
    EXPECT_TRUE(view.at("C:\\APP\\SELF.DLL").usedBy.empty());
    for (const char* module : {"A", "B"}) {
        const CHyperLinkData* pRecord = nullptr;
        // The records are read directly because View holds links as sets, in which a doubled entry
        // would not show.
        for (int i = 0; i < m_list.m_arRecords.GetSize(); ++i) {
            if (m_list.GetPath(i) == CString("C:\\APP\\") + module + ".DLL") {
                pRecord = m_list.GetRecord(i);
            }
        }
        ASSERT_NE(pRecord, nullptr);
        EXPECT_EQ(pRecord->m_wUses.GetSize(), 1) << module;
        EXPECT_EQ(pRecord->m_wUsedBy.GetSize(), 1) << module;
    }
}

TEST_F(EngineTest, EmbeddedNamesLinkAndCoreImportsDoNot) {
    // The length 28 is given because the text is 14 characters, each followed by a zero byte, and
    // a plain C string would end at the first zero.
    WriteModule('C', "APP/APP.EXE", {"KERNEL", "USER", "GDI"},
                std::string("x\0C\0:\0\\\0t\0h\0r\0e\0e\0d\0.\0v\0b\0x\0", 28) +
                    " C:\\WINDOWS\\SYSTEM\\Loaded.Dll ");
    WriteModule('C', "APP/THREED.VBX");
    WriteModule('C', "WINDOWS/SYSTEM/LOADED.DLL");
    Rebuild(m_list);
    // THREED.VBX is found beside APP.EXE although the text says C:\threed.vbx, so the directory in
    // the text does not count. The exact set also shows that KERNEL, USER and GDI add nothing.
    EXPECT_EQ(View(m_list).at("C:\\APP\\APP.EXE").uses,
              (std::set<std::string>{"C:\\APP\\THREED.VBX", "C:\\WINDOWS\\SYSTEM\\LOADED.DLL"}));
}

// A: is left out although its kind is Fixed, so the letter counts as well as the kind; of the
// drives added here, H: alone passes both.
TEST_F(EngineTest, OnlyLocalFixedDisksAreScanned) {
    using kettrix::machine::DriveKind;
    const struct {
        char letter;
        DriveKind kind;
    } drives[] = {{'A', DriveKind::Fixed},  {'D', DriveKind::Removable}, {'E', DriveKind::CdRom},
                  {'F', DriveKind::Remote}, {'G', DriveKind::RamDisk},   {'H', DriveKind::Fixed}};
    for (const auto& drive : drives) {
        m_machine.AddDrive(drive.letter, drive.kind);
    }
    m_machine.Reboot();
    for (const auto& drive : drives) {
        WriteModule(drive.letter, "M.DLL");
    }
    Rebuild(m_list);
    EXPECT_EQ(RecordPaths(), (PathList{"H:\\M.DLL"}));
}

TEST_F(EngineTest, CompletedRebuildSavesTheListAndKeepsTheIndexFilled) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    Rebuild(m_list);
    EXPECT_EQ(FileView(), View(m_list));
    EXPECT_EQ(m_list.m_mapIndex.GetCount(), 2);
    EXPECT_TRUE(m_list.m_mapRefs.IsEmpty());
    EXPECT_EQ(m_list.m_pScanBuffer, nullptr);
    // The removal finds its record by path through the index, which must therefore still be filled
    // after the run. TRUE also saves, so the link is gone from the file too.
    RemoveModule(m_list, "C:\\APP\\LIB.DLL", TRUE);
    EXPECT_TRUE(FileView().at("C:\\APP\\APP.EXE").uses.empty());
}

TEST_F(EngineTest, NoFixedDiskGivesAnEmptySavedList) {
    // Index 2 is drive C:, counting from A: as 0.
    m_machine.config().drives[2]->kind = kettrix::machine::DriveKind::Remote;
    m_machine.Reboot();
    Rebuild(m_list);
    EXPECT_EQ(m_list.m_arRecords.GetSize(), 0);
    EXPECT_EQ(FileBytes(), std::string(4, '\0'));
}

TEST_F(EngineTest, RunsDisableTheMainWindowAndGiveItBackWithTheDialogGone) {
    WriteModule('C', "APP/APP.EXE");
    g_pHyperLinks = &m_list;
    CMainDialog main;
    ASSERT_TRUE(main.Create(IDD_MAIN));
    g_pMainDialog = &main;
    for (auto run : {kProgramRebuild, kProgramUpdate}) {
        m_bMainEnabledDuringRun = false;
        CancelAtDetailChange(0);
        run(m_list);
        EXPECT_FALSE(m_bMainEnabledDuringRun);
        EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
        EXPECT_EQ(FindWindow(nullptr, "Bitte warten..."), nullptr);
    }
    main.DestroyWindow();
    g_pHyperLinks = nullptr;
}

} // namespace

namespace {

// The list's start-up constructor: without a readable file it asks (string 12), and on Yes the
// rebuild runs before any main window exists.
TEST_F(EngineTest, StartUpOffersANewListAndRebuildsOnYes) {
    WriteModule('C', "APP/APP.EXE");
    // No comes first because Yes writes the list file, and with a readable file there the next
    // opening would not ask.
    for (const int nAnswer : {IDNO, IDYES}) {
        kettrix::headless::ClearEvents();
        kettrix::headless::SetResponder(
            [nAnswer](const kettrix::user::MessageBoxRequest&) { return nAnswer; });
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        OpenHyperLinks(list);
        const auto& events = kettrix::headless::Events();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, kettrix::headless::Event::Kind::Beep);
        EXPECT_EQ(events[0].type, MB_ICONQUESTION);
        EXPECT_EQ(events[1].type, MB_YESNO | MB_ICONQUESTION);
        // The literal is split after \xE4 because the d that follows is a hex digit and would be
        // read as part of the escape.
        EXPECT_EQ(events[1].text, "Die HyperLink Liste wurde nicht gefunden oder ist besch\xE4"
                                  "digt.\n"
                                  "Soll eine neue Liste erstellt werden?");
        EXPECT_EQ(list.m_arRecords.GetSize(), nAnswer == IDYES ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(HostFile()), nAnswer == IDYES);
    }
    kettrix::headless::SetResponder(nullptr);
}

} // namespace
