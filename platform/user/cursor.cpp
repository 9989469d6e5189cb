// Stock cursors and the current cursor.
#include "platform/user/cursor.h"

#include <utility>

#include "platform/window/backend.h"

namespace {

// The stock cursors; their addresses are their handles.
char g_arrowCursor;
char g_waitCursor;

HCURSOR g_hCurrentCursor = nullptr;

} // namespace

// The IDC_ values are small integers cast to pointers, so they are compared as addresses and must
// not be read as strings.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName) {
    if (hInstance) {
        return nullptr;
    }
    return lpCursorName == IDC_WAIT    ? reinterpret_cast<HCURSOR>(&g_waitCursor)
           : lpCursorName == IDC_ARROW ? reinterpret_cast<HCURSOR>(&g_arrowCursor)
                                       : nullptr;
}

// The backend is told only when the wait state flips; arrow to null, for instance, just changes
// the stored handle.
HCURSOR SetCursor(HCURSOR hCursor) {
    const bool wasWait = g_hCurrentCursor == reinterpret_cast<HCURSOR>(&g_waitCursor);
    const bool wait = hCursor == reinterpret_cast<HCURSOR>(&g_waitCursor);
    if (wait != wasWait) {
        // Chosen() rather than Current(), so setting a cursor does not load a backend.
        if (kettrix::user::Backend* backend = kettrix::user::Chosen()) {
            backend->SetWaitCursor(wait);
        }
    }
    return std::exchange(g_hCurrentCursor, hCursor);
}
