// Stock cursors and the current cursor.
#include "platform/user/cursor.h"

namespace {

// The stock wait cursor; its address is its handle.
char g_waitCursor;

HCURSOR g_hCurrentCursor = nullptr;

} // namespace

HCURSOR LoadCursor(void* hInstance, LPCSTR lpCursorName) {
    if (!hInstance && lpCursorName == IDC_WAIT) {
        return reinterpret_cast<HCURSOR>(&g_waitCursor);
    }
    return nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor) {
    const HCURSOR hPrevious = g_hCurrentCursor;
    g_hCurrentCursor = hCursor;
    return hPrevious;
}
