// Opens one of KETTSCAN's windows for real, for the GUI tests to look at and click:
//   gui_window dialog <121|106|104|107>   a template, filled as the program fills it
//   gui_window messagebox <stop|question>  a message box as the program shows them
//   gui_window abort                       the progress dialog during a pumped loop
//   gui_window disabled                    the main window: deaf while disabled, then enabled
//   gui_window asking                      the main window asking a question (its pop-up)
//   gui_window fileinfo                    "Datei Informationen" over the main window; prints
//                                          the way it ended
//   gui_window bringforward <caption>      what a second start does with the first's window
//   gui_window main                        the program's own main window on the machine of
//                                          $KETTRIX_PREFIX; Escape prints what the lists show
//   gui_window help                        the help viewer with the machine's KETTSCAN.HLP
//   gui_window list <count>                the main window's file list with <count> modules;
//                                          Escape prints its selection and its top row
// It prints "ready <x> <y> <height>" (client position of the control to click, client height),
// then runs until the window is done or a time limit passes; the exit code tells the outcome.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "app/extenttracker.h"
#include "app/fileinfodialog.h"
#include "app/globals.h"
#include "app/kettrixapp.h"
#include "app/maindialog.h"
#include "app/pump.h"
#include "app/resources.h"
#include "app/waitdialog.h"
#include "linkdb/hyperlinklist.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

namespace {

using Clock = std::chrono::steady_clock;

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

// Dispatches as the program's loops do, until done() or the time is up.
template <class Done> bool RunUntil(double seconds, Done done) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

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

class CShownMainDialog : public CDialog {
public:
    CShownMainDialog() : CDialog(IDD_MAIN) {}
    CListBox m_lbUses, m_lbUsedBy, m_lbFiles;
    CStatic m_ctlNotice1, m_ctlNotice2;
    int clicks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_NOTICE2, m_ctlNotice2);
        DDX_Control(pDX, IDC_NOTICE1, m_ctlNotice1);
        DDX_Control(pDX, IDC_USES, m_lbUses);
        DDX_Control(pDX, IDC_USEDBY, m_lbUsedBy);
        DDX_Control(pDX, IDC_FILES, m_lbFiles);
    }
    BOOL OnInitDialog() override {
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
    void OnDelete() { ++clicks; }
    HICON OnQueryDragIcon() { return AfxGetApp()->LoadIcon(IDI_KETTRIX); }
    void OnDestroy() {
        for (CListBox* list : {&m_lbFiles, &m_lbUsedBy, &m_lbUses}) {
            ReleaseExtentTracker(*list);
        }
        Default();
    }
    static void Fill(CListBox& list, int first, int count) {
        list.ResetContent();
        list.SetFont(&g_fontNormal);
        AttachExtentTracker(list);
        for (int i = first; i < first + count; ++i) {
            AddItemWidth(list, kSamplePaths[i]);
            list.SetItemData(list.AddString(kSamplePaths[i]), static_cast<DWORD>(i));
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShownMainDialog, CDialog)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
ON_WM_QUERYDRAGICON()
ON_WM_DESTROY()
END_MESSAGE_MAP()

// The About box's picture, drawn as the program draws it: bitmap 1016 stretched over 1016.
class CShownAboutDialog : public CDialog {
public:
    CShownAboutDialog() : CDialog(IDD_ABOUT) {}

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CenterWindow();
        m_bmpPicture.LoadBitmap(IDB_FEGRIX);
        m_bmpPicture.GetObject(sizeof m_bmInfo, &m_bmInfo);
        CWnd* picture = GetDlgItem(IDC_PICTURE);
        CRect rect;
        picture->GetClientRect(rect);
        m_cx = rect.right, m_cy = rect.bottom;
        picture->ClientToScreen(rect);
        ScreenToClient(rect);
        m_x = rect.left, m_y = rect.top;
        CClientDC dc(this);
        m_dcPicture.CreateCompatibleDC(&dc);
        m_dcPicture.SelectObject(&m_bmpPicture);
        return TRUE;
    }
    void OnPaint() {
        CPaintDC dc(this);
        dc.StretchBlt(m_x, m_y, m_cx, m_cy, &m_dcPicture, 0, 0, m_bmInfo.bmWidth - 1,
                      m_bmInfo.bmHeight - 1, SRCCOPY);
    }
    CDC m_dcPicture;
    CBitmap m_bmpPicture;
    BITMAP m_bmInfo{};
    int m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShownAboutDialog, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

// As long as a module's description gets (117 characters): its field shows the words that fit.
constexpr const char* kLongDescription =
    "Common Dialogs DLL (3.10.103) for the Microsoft Windows Operating System, with the file, "
    "print and colour dialogs, v3";

class CShownDialog : public CDialog {
public:
    explicit CShownDialog(UINT id) : CDialog(id) {}

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CenterWindow();
        if (m_nIDHelp == IDD_FILEINFO) {
            for (const int id : {IDC_MODULENAME, IDC_DESCRIPTION}) {
                GetDlgItem(id)->SetFont(&g_fontNormal);
            }
            GetDlgItem(IDC_MODULENAME)->SetWindowText("COMMDLG");
            GetDlgItem(IDC_DESCRIPTION)->SetWindowText(kLongDescription);
        }
        return TRUE;
    }
};

int ShowDialog(int id) {
    CDialog* dialog = nullptr;
    CShownMainDialog main;
    CShownAboutDialog about;
    CShownDialog other(static_cast<UINT>(id));
    if (id == IDD_WAIT) {
        auto* wait = new CWaitDialog;
        wait->Create(IDD_WAIT);
        wait->m_ctlPhase.SetWindowText("Dateien werden eingelesen...");
        wait->m_ctlDetail.SetWindowText("C:\\WINDOWS\\SYSTEM\\");
        Ready(wait->m_hWnd, IDC_ABORT);
        RunUntil(20, [] { return false; });
        wait->DestroyWindow();
        return 0;
    }
    dialog = id == IDD_MAIN    ? static_cast<CDialog*>(&main)
             : id == IDD_ABOUT ? static_cast<CDialog*>(&about)
                               : static_cast<CDialog*>(&other);
    dialog->Create(static_cast<UINT>(id));
    Ready(dialog->m_hWnd, 1);
    RunUntil(20, [] { return false; }); // the test ends it after its screenshot
    dialog->DestroyWindow();
    return 0;
}

int ShowMessageBox(const std::string& kind) {
    int answer;
    if (kind == "stop") {
        MessageBeep(MB_ICONSTOP);
        answer = AfxMessageBox(IDS_DELETEFAILED, MB_OK | MB_ICONSTOP);
    } else {
        MessageBeep(MB_ICONQUESTION);
        answer = AfxMessageBox(IDS_BACKUPFAILED, MB_YESNO | MB_ICONQUESTION);
    }
    std::printf("answer %d\n", answer);
    return 0;
}

int AbortDuringPump() {
    auto* wait = new CWaitDialog;
    wait->Create(IDD_WAIT);
    wait->m_ctlPhase.SetWindowText("Dateien werden eingelesen...");
    Ready(wait->m_hWnd, IDC_ABORT);
    // The engine's shape: work in small steps, pump between them, poll the flag.
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!g_bAbort && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        PumpMessages();
    }
    wait->DestroyWindow();
    Say(g_bAbort ? "aborted" : "not aborted");
    return g_bAbort ? 0 : 1;
}

int DisabledIgnoresClicks() {
    CShownMainDialog main;
    main.Create(IDD_MAIN);
    main.EnableWindow(FALSE);
    Ready(main.m_hWnd, IDC_DELETE);
    RunUntil(3, [] { return false; });
    if (main.clicks != 0) {
        Say("clicked while disabled");
        return 1;
    }
    main.EnableWindow(TRUE);
    Say("enabled");
    const bool clicked = RunUntil(15, [&] { return main.clicks > 0; });
    Say(clicked ? "clicked while enabled" : "no click while enabled");
    main.DestroyWindow();
    return clicked ? 0 : 1;
}

int AskOverTheMainWindow() {
    CShownMainDialog main;
    main.Create(IDD_MAIN);
    Ready(main.m_hWnd, IDC_DELETE);
    MessageBeep(MB_ICONQUESTION);
    const int answer = AfxMessageBox(IDS_LISTMISSING, MB_YESNO | MB_ICONQUESTION);
    std::printf("answer %d\n", answer);
    main.DestroyWindow();
    return 0;
}

int InformOverTheMainWindow() {
    CShownMainDialog main;
    main.Create(IDD_MAIN);
    Ready(main.m_hWnd, IDC_DELETE);
    CFileInfoDialog info(nullptr);
    info.m_strModuleName = "COMMDLG";
    info.m_strDescription = kLongDescription;
    std::printf("result %d\n", info.DoModal());
    main.DestroyWindow();
    return 0;
}

// A second instance's start, through the program's own code; what it saw is printed first.
int BringForward(const char* caption) {
    if (const HWND hwnd = FindWindow(nullptr, caption)) {
        Say(IsIconic(hwnd) ? "iconic" : "shown");
        Say(GetLastActivePopup(hwnd) != hwnd ? "popup" : "no popup");
    }
    if (!BringRunningInstanceForward(caption)) {
        Say("not found");
        return 1;
    }
    Say("found");
    return 0;
}

void SayList(const char* name, CListBox& list) {
    std::string line = name;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        line += (i ? " | " : " ") + kettrix::cp1252::ToUtf8(static_cast<LPCSTR>(text));
    }
    Say(line.c_str());
}

// The program's main window; the cancel command (Escape) reports what the three lists show.
class CWatchedMainDialog : public CMainDialog {
protected:
    BOOL OnInitDialog() override {
        const BOOL result = CMainDialog::OnInitDialog();
        Ready(m_hWnd, IDC_FILES);
        return result;
    }
    void OnCancel() override {
        std::printf("selected %d of %d\n", m_lbFiles.GetCurSel(), m_lbFiles.GetCount());
        SayList("files:", m_lbFiles);
        SayList("used by:", m_lbUsedBy);
        SayList("uses:", m_lbUses);
        CMainDialog::OnCancel();
    }
};

// As the program's start does it, less the single-instance test: the program-wide objects,
// then the main window, modal.
int RunMainWindow() {
    theApp.InitPaths();
    CWatchedMainDialog dialog;
    g_pMainDialog = &dialog;
    const int result = dialog.DoModal();
    g_pMainDialog = nullptr;
    delete g_pHyperLinks;
    g_pHyperLinks = nullptr;
    std::printf("result %d\n", result);
    return 0;
}

// The file list of the main window at the size of the largest list the program keeps.
class CLongListDialog : public CShownMainDialog {
public:
    explicit CLongListDialog(int count) : m_count(count) {}

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CShownMainDialog::OnInitDialog();
        m_lbFiles.ResetContent();
        for (int i = 0; i < m_count; ++i) {
            char path[32];
            std::snprintf(path, sizeof path, "C:\\MODULE\\M%05d.DLL", i);
            AddItemWidth(m_lbFiles, path);
            m_lbFiles.AddString(path);
        }
        m_lbFiles.SetCurSel(0);
        Ready(m_hWnd, IDC_FILES);
        return result;
    }
    void OnCancel() override {
        std::printf("selected %d top %d of %d\n", m_lbFiles.GetCurSel(),
                    static_cast<int>(m_lbFiles.SendMessage(LB_GETTOPINDEX)), m_lbFiles.GetCount());
        std::fflush(stdout);
        EndDialog(IDCANCEL);
    }

private:
    int m_count;
};

int ShowLongList(int count) {
    CLongListDialog dialog(count);
    dialog.DoModal();
    return 0;
}

int ShowHelpFile() {
    if (!WinHelp(nullptr, "C:\\KETTRIX\\KETTSCAN.HLP", HELP_CONTENTS, 0)) {
        Say("no help file");
        return 1;
    }
    Say("ready 0 0 0");
    RunUntil(20, [] { return false; });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: gui_window dialog <id> | messagebox <stop|question> | abort | disabled | "
            "asking | fileinfo | bringforward <caption> | main | help | list <count>\n");
        return 2;
    }
    // The program's application object, so that menu commands reach its command table.
    AfxWinInit(kettrix::res::InstanceOf(KettscanResources()));
    theApp.SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    Ctl3dRegister(theApp.m_hInstance);
    Ctl3dAutoSubclass(theApp.m_hInstance);
    const std::string mode = argv[1];
    if (mode == "main") {
        return RunMainWindow();
    }
    if (mode == "help") {
        return ShowHelpFile();
    }
    g_fontNormal.CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                            CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    if (mode == "list" && argc > 2) {
        return ShowLongList(std::atoi(argv[2]));
    }
    if (mode == "dialog" && argc > 2) {
        return ShowDialog(std::atoi(argv[2]));
    }
    if (mode == "messagebox" && argc > 2) {
        return ShowMessageBox(argv[2]);
    }
    if (mode == "abort") {
        return AbortDuringPump();
    }
    if (mode == "disabled") {
        return DisabledIgnoresClicks();
    }
    if (mode == "asking") {
        return AskOverTheMainWindow();
    }
    if (mode == "fileinfo") {
        return InformOverTheMainWindow();
    }
    if (mode == "bringforward" && argc > 2) {
        return BringForward(argv[2]);
    }
    return 2;
}
