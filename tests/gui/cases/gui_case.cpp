// The pieces the GUI case programs share.
#include "tests/gui/cases/gui_case.h"

#include <cstdio>

#include "app/extenttracker.h"
#include "app/kettrixapp.h"
#include "app/resources.h"
#include "res/resource.h"

namespace gui_case {

void StartApplication() {
    AfxWinInit(kettrix::res::InstanceOf(KettscanResources()));
    theApp.SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    Ctl3dRegister(theApp.m_hInstance);
    Ctl3dAutoSubclass(theApp.m_hInstance);
}

void StartWithDialogFont() {
    StartApplication();
    g_fontNormal.CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                            CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
}

void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void Ready(HWND dialog, int controlId) {
    POINT centre{0, 0};
    RECT client;
    GetClientRect(dialog, &client);
    if (const HWND control = GetDlgItem(dialog, controlId)) {
        RECT rect;
        GetWindowRect(control, &rect);
        centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ScreenToClient(dialog, &centre);
    }
    std::printf("ready %d %d %d\n", centre.x, centre.y, client.bottom);
    std::fflush(stdout);
}

const char* const kLongDescription =
    "Common Dialogs DLL (3.10.103) for the Microsoft Windows Operating System, with the file, "
    "print and colour dialogs, v3";

namespace {

constexpr const char* kSamplePaths[] = {
    "C:\\WINDOWS\\SYSTEM\\COMMDLG.DLL",
    "C:\\WINDOWS\\SYSTEM\\VBRUN300.DLL",
    "C:\\WINDOWS\\PROGMAN.EXE",
    "C:\\KETTRIX\\KETTSCAN.EXE",
    "C:\\WINDOWS\\SYSTEM\\TOOLHELP.DLL",
    "D:\\APPS\\\334BERSETZ\\LEXIKON\\W\326RTERBUCH.EXE",
    "C:\\WINDOWS\\SYSTEM\\THREED.VBX",
    "C:\\WINDOWS\\SYSTEM\\CTL3D.DLL",
    "C:\\GRAFIK\\WERKZEUG\\FILTER\\ERWEITER\\SCHAERFEN\\KONTUREN\\ZUSATZ\\SCHARF16.DLL",
};

void Fill(CListBox& list, int first, int count) {
    list.ResetContent();
    list.SetFont(&g_fontNormal);
    AttachExtentTracker(list);
    for (int i = first; i < first + count; ++i) {
        AddItemWidth(list, kSamplePaths[i]);
        list.SetItemData(list.AddString(kSamplePaths[i]), static_cast<DWORD>(i));
    }
}

} // namespace

CShownMainDialog::CShownMainDialog() : CDialog(IDD_MAIN) {
}

void CShownMainDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_NOTICE2, m_ctlNotice2);
    DDX_Control(pDX, IDC_NOTICE1, m_ctlNotice1);
    DDX_Control(pDX, IDC_USES, m_lbUses);
    DDX_Control(pDX, IDC_USEDBY, m_lbUsedBy);
    DDX_Control(pDX, IDC_FILES, m_lbFiles);
}

BOOL CShownMainDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_ctlNotice1.SetFont(&g_fontNormal);
    m_ctlNotice2.SetFont(&g_fontNormal);
    Fill(m_lbFiles, 0, 9);
    m_lbFiles.SetCurSel(0);
    Fill(m_lbUsedBy, 2, 2);
    Fill(m_lbUses, 6, 2);
    return TRUE;
}

void CShownMainDialog::OnDelete() {
    ++clicks;
}

HICON CShownMainDialog::OnQueryDragIcon() {
    return AfxGetApp()->LoadIcon(IDI_KETTRIX);
}

void CShownMainDialog::OnDestroy() {
    for (CListBox* list : {&m_lbFiles, &m_lbUsedBy, &m_lbUses}) {
        ReleaseExtentTracker(*list);
    }
    Default();
}

void ShowMainWindow(CShownMainDialog& main) {
    main.Create(IDD_MAIN);
    Ready(main.m_hWnd, IDC_DELETE);
}

BEGIN_MESSAGE_MAP(CShownMainDialog, CDialog)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
ON_WM_QUERYDRAGICON()
ON_WM_DESTROY()
END_MESSAGE_MAP()

} // namespace gui_case
