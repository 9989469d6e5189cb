// The engine tests' machine, globals and cancel clicks.
#include "tests/engine/engine_fixture.h"

#include <fstream>
#include <iterator>

#include "app/globals.h"
#include "app/maindialog.h"
#include "app/pump.h"
#include "app/resources.h"
#include "app/runprogress.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/observer.h"
#include "platform/kernel/localmem_control.h"
#include "platform/machine/machine.h"
#include "platform/window/windowtree.h"
#include "res/resource.h"

// Passing a host selects the two-argument overload, so this does not call itself. The host lives
// on the stack for this one run, as in the two wrappers below.
CRunOutcome Rebuild(CHyperLinkList& list) {
    CWaitDialogHost host;
    return Rebuild(list, host);
}

CRunOutcome Update(CHyperLinkList& list) {
    CWaitDialogHost host;
    return Update(list, host);
}

CRunOutcome RemoveModule(CHyperLinkList& list, LPCSTR pszPath, BOOL bSave) {
    CWaitDialogHost host;
    return RemoveModule(list, pszPath, bSave, host);
}

EngineTest::EngineTest() {
    kettrix::headless::InstallObserved([this](HWND hWnd) { OnText(hWnd); });
    kettrix::headless::SetTicks(100000);
    AfxSetResourceHandle(kettrix::res::InstanceOf(KettscanResources()));
    // The directories end in a backslash because file names are appended to them directly, as
    // HostFile does.
    g_strProgramDir = "C:\\KETTRIX\\";
    g_strWindowsDir = "C:\\WINDOWS\\";
    g_strSystemDir = "C:\\WINDOWS\\SYSTEM\\";
    g_bAbort = 0;
}

EngineTest::~EngineTest() {
    kettrix::localmem::ResetFailures();
    // Cleared before the windows are destroyed, because OnText reads the main dialog's handle
    // through this pointer whenever it is set.
    g_pMainDialog = nullptr;
    for (const HWND hWnd : kettrix::user::TopLevelWindows()) {
        DestroyWindow(hWnd);
    }
    g_bAbort = 0;
}

void EngineTest::WriteModule(char drive, const std::string& relative,
                             std::initializer_list<const char*> imports, const std::string& data) {
    kettrix::testing::NeBuilder builder;
    // Every module gets the same internal name, so tests tell modules apart by file name alone.
    builder.Module("M");
    for (const char* name : imports) {
        builder.Import(name);
    }
    builder.Segment(data);
    m_machine.WriteFile(drive, relative, builder.Build());
}

std::filesystem::path EngineTest::HostFile() const {
    return kettrix::machine::Current()
        .Locate(std::string(g_strProgramDir) + "HYPERLINK.HYP", true)
        .Host();
}

std::string EngineTest::FileBytes() const {
    std::ifstream in(HostFile(), std::ios::binary);
    // A stream that failed to open yields no characters, which is how a missing file becomes an
    // empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void EngineTest::WriteFileBytes(const std::string& bytes) {
    std::ofstream out(HostFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Record positions are replaced by paths, so lists that hold the same links in a different record
// order compare equal. If m_wUses holds 2 and 5, uses holds the paths of records 2 and 5. The sets
// also drop duplicate links.
ListView EngineTest::View(const CHyperLinkList& list) {
    ListView view;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        if (pRecord->m_strPath.IsEmpty()) {
            continue;
        }
        RecordView& record = view[std::string(pRecord->m_strPath)];
        record.nStatus = pRecord->m_byStatus;
        for (int j = 0; j < pRecord->m_wUses.GetSize(); ++j) {
            record.uses.insert(std::string(list.GetPath(pRecord->m_wUses[j])));
        }
        for (int j = 0; j < pRecord->m_wUsedBy.GetSize(); ++j) {
            record.usedBy.insert(std::string(list.GetPath(pRecord->m_wUsedBy[j])));
        }
    }
    return view;
}

ListView EngineTest::FileView() const {
    CHyperLinkList loaded{CHyperLinkList::EmptyList{}};
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // After a failed load the view shows whatever the list then holds.
    EXPECT_TRUE(loaded.Load(g_strProgramDir));
    return View(loaded);
}

std::vector<std::string> EngineTest::RecordPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < m_list.m_arRecords.GetSize(); ++i) {
        // Free slots stay in as empty strings, so an index in the result is also the record's
        // position.
        paths.emplace_back(m_list.GetPath(i));
    }
    return paths;
}

void EngineTest::CancelAtDetailChange(int n) {
    m_nCancelAt = n;
    // The count restarts here and not when a run begins, so call this before each run that is to
    // be cancelled.
    m_nDetailChanges = 0;
}

void EngineTest::OnText(HWND hWnd) {
    const HWND hDlg = GetParent(hWnd);
    // Text changes of other windows arrive here too. Only a child of a window that has an
    // IDC_ABORT control counts as a progress line.
    if (!hDlg || GetDlgItem(hDlg, IDC_ABORT) == nullptr) {
        return;
    }
    char szText[MAX_DOS_PATH];
    GetWindowText(hWnd, szText, sizeof szText);
    const int nID = GetDlgCtrlID(hWnd);
    m_lines[nID] = szText;
    // The hook runs before the count and the click, so what a test does at the nth change happens
    // before the cancel.
    if (m_onLine) {
        m_onLine(nID, szText);
    }
    if (nID != IDC_DETAIL) {
        return;
    }
    // The dialog opens with an empty and then a blank line, before the main window is disabled.
    ++m_nDetailChanges;
    // Lengths 0 and 1 are the two opening lines. Once set, the flag stays set for the rest of the
    // test.
    if (GetWindowTextLength(hWnd) > 1 && g_pMainDialog && IsWindowEnabled(g_pMainDialog->m_hWnd)) {
        m_bMainEnabledDuringRun = true;
    }
    // With n = 3 the third change clicks and the fourth no longer matches. The count is at least 1
    // here, so 0 never clicks.
    if (m_nDetailChanges == m_nCancelAt) {
        EXPECT_TRUE(kettrix::headless::Click(GetDlgItem(GetParent(hWnd), IDC_ABORT)));
    }
}
