// PumpMessages: the 100 ms throttle on 16-bit ticks and the bypass for pending input.
#include "app/pump.h"

#include "res/resource.h"
#include "tests/app/app_test.h"

namespace {

int g_dispatched = 0;

BOOL CountingProc(HWND, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_USER + 7 || msg == WM_COMMAND) {
        ++g_dispatched;
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

class PumpTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_dispatched = 0;
        dialog = CreateDialogParam(AfxGetResourceHandle(), MAKEINTRESOURCE(IDD_WAIT), nullptr,
                                   CountingProc, 0);
        // A first pump at a known time: the stored time is 1000 from here on.
        kettrix::headless::SetTicks(1000);
        PostMessage(dialog, WM_USER + 7, 0, 0);
        EXPECT_TRUE(PumpMessages());
        EXPECT_EQ(g_dispatched, 1);
        g_dispatched = 0;
    }
    HWND dialog = nullptr;
};

TEST_F(PumpTest, TwoCalls50MsApartWithoutInputSkipTheSecond) {
    kettrix::headless::SetTicks(1050);
    PostMessage(dialog, WM_USER + 7, 0, 0);
    EXPECT_FALSE(PumpMessages());
    EXPECT_EQ(g_dispatched, 0);
    kettrix::headless::SetTicks(1099); // still measured from the first call
    EXPECT_FALSE(PumpMessages());
    kettrix::headless::SetTicks(1100);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(g_dispatched, 1);
}

TEST_F(PumpTest, AQueuedClickBypassesTheThrottle) {
    kettrix::headless::SetTicks(1030);
    ASSERT_TRUE(kettrix::headless::Click(GetDlgItem(dialog, IDC_ABORT)));
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(g_dispatched, 1);
    kettrix::headless::SetTicks(1040); // the stored time moved to 1030
    PostMessage(dialog, WM_USER + 7, 0, 0);
    EXPECT_FALSE(PumpMessages());
}

TEST_F(PumpTest, TheSixteenBitDifferenceWraps) {
    kettrix::headless::SetTicks(1000 + 65580); // 65,580 ms later: the difference is 44
    PostMessage(dialog, WM_USER + 7, 0, 0);
    EXPECT_FALSE(PumpMessages());
    EXPECT_EQ(g_dispatched, 0);
    kettrix::headless::SetTicks(1000 + 65536 + 100);
    EXPECT_TRUE(PumpMessages());
}

TEST_F(PumpTest, EnterAndEscapeAreNotTurnedIntoCommands) {
    kettrix::headless::PressKey(dialog, VK_RETURN);
    kettrix::headless::PressKey(dialog, VK_ESCAPE);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(g_dispatched, 0);
    EXPECT_TRUE(IsWindowVisible(dialog));
}

} // namespace
