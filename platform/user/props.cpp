// Window properties: named handles kept with a window, names compared without case.
#include "platform/user/window.h"
#include "platform/window/backend.h"

using namespace kettrix::user;

// Keeps named handles in the `props` map of the window record, which each call looks up afresh
// with Find. An unknown window or a null name gives FALSE or null. Setting a name again overwrites
// its handle, and the old one is not handed back.
BOOL SetProp(HWND hWnd, LPCSTR lpString, HANDLE hData) {
    Window* window = Find(hWnd);
    if (!window || !lpString) {
        return FALSE;
    }
    window->props[lpString] = hData;
    return TRUE;
}

HANDLE GetProp(HWND hWnd, LPCSTR lpString) {
    const Window* window = Find(hWnd);
    if (!window || !lpString) {
        return nullptr;
    }
    const auto it = window->props.find(lpString);
    // A stored null handle and a missing name give the same answer.
    return it == window->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hWnd, LPCSTR lpString) {
    Window* window = Find(hWnd);
    if (!window || !lpString) {
        return nullptr;
    }
    const auto it = window->props.find(lpString);
    if (it == window->props.end()) {
        return nullptr;
    }
    // Copied out first, because erasing the entry invalidates the iterator.
    const HANDLE data = it->second;
    window->props.erase(it);
    return data;
}
