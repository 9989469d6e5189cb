// The main window: filling its three lists, drawing itself while minimised, its buttons.
#include "app/maindialog.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/aboutdialog.h"
#include "app/deletemodule.h"
#include "app/extenttracker.h"
#include "app/fileinfodialog.h"
#include "app/globals.h"
#include "linkdb/hyperlinklist.h"
#include "res/resource.h"

namespace {

// Shared by OnPaint and OnQueryDragIcon, so that the minimised window and its drag cursor show the
// same picture.
HICON LoadProgramIcon() {
    return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_KETTRIX));
}

} // namespace

// The menu commands have no entries here, since CKettrixApp's map takes them; the button "Beenden"
// has id 1, which CDialog itself answers by closing.
BEGIN_MESSAGE_MAP(CMainDialog, CDialog)
ON_LBN_SELCHANGE(IDC_FILES, OnSelChangeFiles)
ON_LBN_DBLCLK(IDC_FILES, OnDblClkFiles)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_INFORMATION, OnInformation)
ON_LBN_DBLCLK(IDC_USEDBY, OnDblClkUsedBy)
ON_LBN_DBLCLK(IDC_USES, OnDblClkUses)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMainDialog::CMainDialog(CWnd* pParent) : CDialog(IDD_MAIN, pParent) {
}

CMainDialog::~CMainDialog() = default;

void CMainDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NOTICE2, m_ctlNotice2);
    DDX_Control(pDX, IDC_NOTICE1, m_ctlNotice1);
    DDX_Control(pDX, IDC_USES, m_lbUses);
    DDX_Control(pDX, IDC_USEDBY, m_lbUsedBy);
    DDX_Control(pDX, IDC_FILES, m_lbFiles);
}

BOOL CMainDialog::OnInitDialog() {
    // The base call runs DoDataExchange, which ties the members to their controls; before it
    // neither SetFont nor FillFileList has a window to work on.
    CDialog::OnInitDialog();
    CenterWindow();
    m_ctlNotice1.SetFont(&g_fontNormal, TRUE);
    m_ctlNotice2.SetFont(&g_fontNormal, TRUE);
    FillFileList();
    return TRUE;
}

// Runs at start-up and again after each delete, update or rebuild, because the record numbers kept
// in the list entries hold only for the list they were read from.
void CMainDialog::FillFileList() {
    m_lbFiles.ResetContent();
    m_lbFiles.SetFont(&g_fontNormal, TRUE);
    AttachExtentTracker(m_lbFiles);
    // Sorted once as the sorted list box orders them, equal paths in record order as its
    // insertion keeps them, so that every path is added at the end of the list.
    std::vector<std::pair<CString, int>> entries;
    if (g_pHyperLinks->m_arRecords.GetSize() > 0) {
        for (int i = 0; i <= g_pHyperLinks->GetLastIndex(); ++i) {
            CString strPath = g_pHyperLinks->GetPath(i);
            if (!strPath.IsEmpty()) {
                entries.emplace_back(std::move(strPath), i);
            }
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return lstrcmpi(a.first, b.first) < 0; });
    // These are pointers into the strings of entries, which must therefore stay unchanged until
    // the widths have been added.
    std::vector<LPCSTR> texts;
    texts.reserve(entries.size());
    for (const auto& entry : entries) {
        texts.push_back(entry.first);
    }
    AddItemWidths(m_lbFiles, texts.data(), static_cast<int>(texts.size()));
    for (const auto& [strPath, i] : entries) {
        // The item data ties a row to its record, as sorting and skipped empty paths make the two
        // numbers differ. With record 0 "C:\B.DLL", 1 empty and 2 "C:\A.DLL", row 0 holds 2 and
        // row 1 holds 0.
        m_lbFiles.SetItemData(m_lbFiles.AddString(strPath), static_cast<DWORD>(i));
    }
    if (m_lbFiles.GetCount() > 0) {
        m_lbFiles.SetCurSel(0);
    }
    AttachExtentTracker(m_lbUses);
    m_lbUses.SetFont(&g_fontNormal, TRUE);
    AttachExtentTracker(m_lbUsedBy);
    m_lbUsedBy.SetFont(&g_fontNormal, TRUE);
    // SetCurSel sends no LBN_SELCHANGE, so the lower lists are filled by a direct call.
    OnSelChangeFiles();
}

void CMainDialog::OnSelChangeFiles() {
    const int nSel = m_lbFiles.GetCurSel();
    if (nSel == LB_ERR) {
        return;
    }
    const int r = static_cast<int>(m_lbFiles.GetItemData(nSel));
    m_lbUses.ResetContent();
    m_lbUsedBy.ResetContent();
    ResetExtentTracker(m_lbUses);
    ResetExtentTracker(m_lbUsedBy);
    // The bound is itself a valid index: 2 adds the paths 0, 1 and 2, and a bound below 0 adds
    // none.
    for (int k = 0; k <= g_pHyperLinks->GetUsedByUpperBound(r); ++k) {
        const CString strPath = g_pHyperLinks->GetUsedByPath(r, k);
        AddItemWidth(m_lbUsedBy, strPath);
        m_lbUsedBy.AddString(strPath);
    }
    for (int k = 0; k <= g_pHyperLinks->GetUsesUpperBound(r); ++k) {
        const CString strPath = g_pHyperLinks->GetUsesPath(r, k);
        AddItemWidth(m_lbUses, strPath);
        m_lbUses.AddString(strPath);
    }
}

void CMainDialog::OnDblClkFiles() {
    ShowFileInformation(m_lbFiles);
}

void CMainDialog::OnDblClkUsedBy() {
    ShowFileInformation(m_lbUsedBy);
}

void CMainDialog::OnDblClkUses() {
    ShowFileInformation(m_lbUses);
}

void CMainDialog::OnDelete() {
    if (m_lbFiles.GetCount() <= 0) {
        return;
    }
    CString strPath;
    m_lbFiles.GetText(m_lbFiles.GetCurSel(), strPath);
    // A list loaded again (another Kettrix wrote it) is shown even when nothing was deleted.
    BOOL bReloaded = FALSE;
    // A reload can renumber the records, so the old item data would lead OnSelChangeFiles to the
    // wrong module; hence the refill even when the user declined or the delete failed.
    if (DeleteModuleWithBackup(*g_pHyperLinks, g_strProgramDir, g_strSaveDir, strPath, nullptr,
                               &bReloaded) ||
        bReloaded) {
        FillFileList();
    }
}

void CMainDialog::OnInformation() {
    CAboutDialog dlgAbout(nullptr);
    dlgAbout.DoModal();
}

void CMainDialog::OnPaint() {
    // Needed even when the window is not minimised: creating and destroying it validates the
    // update region, without which WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (IsIconic()) {
        DefWindowProc(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(static_cast<HDC>(dc)), 0);
        CRect rect;
        GetClientRect(rect);
        // Half the spare room goes on each side: a client area 36 wide and an icon 32 wide give x
        // = 2.
        const int x = (rect.Width() - GetSystemMetrics(SM_CXICON)) >> 1;
        const int y = (rect.Height() - GetSystemMetrics(SM_CYICON)) >> 1;
        dc.DrawIcon(x, y, LoadProgramIcon());
    }
}

BOOL CMainDialog::OnEraseBkgnd(CDC* pDC) {
    // TRUE reports the background as done; for the minimised window OnPaint has it erased through
    // WM_ICONERASEBKGND.
    if (IsIconic()) {
        return TRUE;
    }
    return CDialog::OnEraseBkgnd(pDC);
}

HICON CMainDialog::OnQueryDragIcon() {
    return LoadProgramIcon();
}

// The trackers' tables go with their list boxes rather than with the end of the process.
void CMainDialog::OnDestroy() {
    // WM_DESTROY reaches the dialog before its child windows are destroyed, so the list boxes
    // still exist here.
    ReleaseExtentTracker(m_lbFiles);
    ReleaseExtentTracker(m_lbUsedBy);
    ReleaseExtentTracker(m_lbUses);
    Default();
}
