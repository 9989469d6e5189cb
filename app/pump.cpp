// PumpMessages: one cheap input query when there is nothing to do, at most one dispatch round
// every 100 ms otherwise; the tick arithmetic is 16-bit, as on the original.
#include "app/pump.h"

namespace {

WORD g_wLastPump = 0;

} // namespace

BOOL PumpMessages() {
    if (!GetInputState()) {
        const WORD wNow = LOWORD(GetTickCount());
        if (static_cast<WORD>(wNow - g_wLastPump) < 100) {
            return FALSE;
        }
    }
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    g_wLastPump = LOWORD(GetTickCount());
    return TRUE;
}
