// The help viewer is the backend's.
#include "platform/user/help.h"

#include "platform/window/backend.h"

BOOL WinHelp(HWND, LPCSTR lpszHelp, UINT, DWORD) {
    return lpszHelp ? kettrix::user::Current().OpenHelp(lpszHelp) : FALSE;
}
