// The framework's window classes: message maps of each signature, data exchange, objects for
// windows nobody owns, objects that delete themselves, the list box wrapper.
#include <string>

#include "platform/afx/afxwin.h"
#include "tests/user/headless_test.h"
#include "tests/user/test_resources.h"

namespace {

// The tests create dialogs from test templates in a headless window system and follow messages
// from SendMessage through the message map to a handler and back with its result. CProbeDialog
// counts or answers what reaches it and binds two controls; CSelfDeleting reports its destruction
// through g_deleted, the one variable that outlives a test. The remaining tests look at the link
// between window handles and C++ objects: bound, temporary, or ended with the window. The resource
// handle has to be set before a dialog is created, which the fixture's SetUp does.
int g_deleted = 0;

class CProbeDialog : public CDialog {
public:
    CProbeDialog() : CDialog(test_resources::kDialog) {}
    CListBox m_lbList;
    CStatic m_ctlText;
    int paints = 0;
    int clicks = 0;
    bool initialised = false;

protected:
    // Binding attaches each member to the control's window, so that GetDlgItem later returns the
    // member itself. The button is left out on purpose of the temporary-object test.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, test_resources::kText, m_ctlText);
        DDX_Control(pDX, test_resources::kList, m_lbList);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The base call above runs the data exchange; read before it, m_hWnd would still be null.
        initialised = m_lbList.m_hWnd != nullptr;
        return TRUE;
    }
    void OnPaint() { ++paints; }
    // 7 is neither TRUE nor FALSE, so the test can tell that the handler's own value is passed
    // back unchanged. A missing device context gives 0.
    BOOL OnEraseBkgnd(CDC* pDC) { return pDC && pDC->m_hDC ? 7 : 0; }
    HICON OnQueryDragIcon() { return ::LoadIcon(nullptr, IDI_QUESTION); }
    void OnGo() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

// Messages without an entry here go on to CDialog's map. OnGo is reached by control id and
// notification, the others by their message.
BEGIN_MESSAGE_MAP(CProbeDialog, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(test_resources::kButton, OnGo)
END_MESSAGE_MAP()

class CSelfDeleting : public CDialog {
public:
    CSelfDeleting() : CDialog(test_resources::kOther) {}
    ~CSelfDeleting() override { ++g_deleted; }

protected:
    // This is the last call the object gets for its window, so it may delete itself here. It must
    // have been made with new, and nothing may touch it afterwards.
    void PostNcDestroy() override { delete this; }
};

class WndTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Templates are looked up through this handle, so it is set after the headless system is
        // up and before a test creates a dialog.
        AfxSetResourceHandle(test_resources::Instance());
    }
};

TEST_F(WndTest, MessagesReachTheirHandlersWithTheirResults) {
    CProbeDialog dialog;
    ASSERT_TRUE(dialog.Create(test_resources::kDialog));
    EXPECT_TRUE(dialog.initialised); // controls bound before OnInitDialog returns
    SendMessage(dialog, WM_PAINT, 0, 0);
    EXPECT_EQ(dialog.paints, 1);
    const HDC hdc = GetDC(dialog);
    EXPECT_EQ(SendMessage(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0), 7);
    ReleaseDC(dialog, hdc);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(dialog, WM_QUERYDRAGICON, 0, 0)),
              ::LoadIcon(nullptr, IDI_QUESTION));
    kettrix::headless::Click(GetDlgItem(dialog, test_resources::kButton));
    MSG msg;
    // Whatever the click has put in the queue is dispatched before the count is read.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
    }
    EXPECT_EQ(dialog.clicks, 1);
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_lbList.m_hWnd, nullptr);
}

TEST_F(WndTest, TheListBoxWrapperAndWindowTexts) {
    CProbeDialog dialog;
    dialog.Create(test_resources::kDialog);
    // The index from AddString is used at once, because a later add can shift it: "eins" sorts
    // before "Zwei" regardless of case, which moves "Zwei" and its data 2 to index 1.
    dialog.m_lbList.SetItemData(dialog.m_lbList.AddString("Zwei"), 2);
    dialog.m_lbList.SetItemData(dialog.m_lbList.AddString("eins"), 1);
    EXPECT_EQ(dialog.m_lbList.GetCount(), 2);
    CString text;
    dialog.m_lbList.GetText(0, text);
    EXPECT_EQ(text, "eins");
    EXPECT_EQ(dialog.m_lbList.GetItemData(1), 2u);
    // Index 5 does not exist; text must be emptied and not keep the "eins" read above.
    dialog.m_lbList.GetText(5, text);
    EXPECT_TRUE(text.IsEmpty());
    dialog.m_ctlText.GetWindowText(text);
    // The literal is split because a hex escape takes in all hex digits that follow, and the 'e'
    // would become part of it.
    EXPECT_EQ(text, "Gr\xFC\xDF"
                    "e");
    dialog.DestroyWindow();
}

TEST_F(WndTest, WindowsWithoutAnObjectGetATemporaryOne) {
    CProbeDialog dialog;
    dialog.Create(test_resources::kDialog);
    CWnd* button = dialog.GetDlgItem(test_resources::kButton);
    ASSERT_TRUE(button);
    // A second lookup gives the same temporary object, yet the permanent map does not know it. The
    // bound list returns its member, and an unknown id gives null.
    EXPECT_EQ(button, dialog.GetDlgItem(test_resources::kButton));
    EXPECT_EQ(CWnd::FromHandlePermanent(button->m_hWnd), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(test_resources::kList), &dialog.m_lbList);
    EXPECT_EQ(dialog.GetDlgItem(999), nullptr);
    dialog.DestroyWindow();
}

TEST_F(WndTest, AnObjectThatOwnsItselfGoesWithItsWindow) {
    // The counter is shared by the whole program, so it starts from zero here to make the test
    // independent of others.
    g_deleted = 0;
    auto* dialog = new CSelfDeleting;
    ASSERT_TRUE(dialog->Create(test_resources::kOther));
    // The dialog deletes itself during this call; the pointer is dead afterwards, and a delete
    // here would be a second one.
    dialog->DestroyWindow();
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(WndTest, DoModalReturnsMinusOneForAMissingTemplate) {
    CDialog dialog(99);
    EXPECT_EQ(dialog.DoModal(), -1);
}

} // namespace
