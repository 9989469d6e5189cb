// The message queue: posted messages in order, the quit request, input state and time.
#include <deque>

#include "platform/window/backend.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"

namespace kettrix::user {
namespace {

// Keeps one queue of posted messages and a pending quit request, and hands messages out in the
// order they were posted. PostInput, PostKey and PostMessage append through Push. PeekMessage
// first has the backend process its events, then takes the first message that matches, and
// GetMessage repeats that until it finds one. SendMessage bypasses the queue and calls the window
// procedure directly, which is also where DispatchMessage ends.
struct Posted {
    MSG msg;
    bool shift = false;
};

struct Queue {
    std::deque<Posted> messages;
    bool shiftDown = false; // as the message taken last was posted
    bool quitPosted = false;
    int exitCode = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Climbs the parent chain, so a filter window matches itself and its descendants. A handle that
// Find does not know, null included, matches no filter window.
bool IsWithin(HWND hwnd, HWND filter) {
    for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
        if (w->handle == filter) {
            return true;
        }
    }
    return false;
}

bool Matches(const MSG& msg, HWND filter, UINT first, UINT last) {
    if (filter && !IsWithin(msg.hwnd, filter)) {
        return false;
    }
    // Both bounds 0 means no range; otherwise both ends are included.
    return (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
}

void Push(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool shift = false) {
    TheQueue().messages.push_back(
        Posted{MSG{hwnd, message, wParam, lParam, Current().Ticks(), {}}, shift});
}

} // namespace

bool IsInputMessage(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEMOVE && message <= WM_LBUTTONDBLCLK) ||
           (message >= UM_CLICKED && message <= UM_MENU);
}

BOOL PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(hwnd);
    // Input for a disabled, hidden or dying window is dropped here. The check is made at posting
    // only, so a message already queued stays when its window is disabled later.
    if (!window || !AcceptsInput(*window)) {
        return FALSE;
    }
    Push(hwnd, message, wParam, lParam);
    return TRUE;
}

BOOL PostKey(HWND hwnd, UINT message, UINT key, bool shift) {
    Window* window = Find(hwnd);
    if (!window || !AcceptsInput(*window)) {
        return FALSE;
    }
    Push(hwnd, message, key, 0, shift);
    return TRUE;
}

} // namespace kettrix::user

using namespace kettrix::user;

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    Current().ProcessPendingEvents();
    Queue& queue = TheQueue();
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (Matches(it->msg, hWnd, wMsgFilterMin, wMsgFilterMax)) {
            *lpMsg = it->msg;
            if (wRemoveMsg & PM_REMOVE) {
                // Only a removal updates the Shift state, so peeking leaves GetKeyState unchanged.
                // It is copied before erase invalidates the iterator.
                queue.shiftDown = it->shift;
                queue.messages.erase(it);
            }
            return TRUE;
        }
    }
    // Quit is reported only once no queued message matches, and only to callers without a window
    // filter; the message range does not apply to it.
    if (queue.quitPosted && !hWnd) {
        *lpMsg =
            MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.exitCode), 0, Current().Ticks(), {}};
        if (wRemoveMsg & PM_REMOVE) {
            queue.quitPosted = false;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    while (!PeekMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
        Current().WaitForEvents();
    }
    // FALSE for WM_QUIT is what ends a message loop.
    return lpMsg->message != WM_QUIT;
}

// Characters are not needed: no control of ours takes typed text.
BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
    return lpMsg->hwnd ? SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(hWnd);
    // A queued message whose window has gone by dispatch time ends here with 0.
    if (!window || !window->proc) {
        return 0;
    }
    return window->proc(hWnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted; DispatchMessage later answers such a message with 0.
    if (hWnd && !Find(hWnd)) {
        return FALSE;
    }
    Push(hWnd, msg, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int nExitCode) {
    TheQueue().quitPosted = true;
    TheQueue().exitCode = nExitCode;
}

BOOL GetInputState() {
    for (const Posted& posted : TheQueue().messages) {
        if (IsInputMessage(posted.msg.message)) {
            return TRUE;
        }
    }
    return Current().InputPending() ? TRUE : FALSE;
}

int GetKeyState(int nVirtKey) {
    // In the low 16 bits -0x8000 is 0x8000, so both a sign test and a bit test see the key as
    // down.
    return nVirtKey == static_cast<int>(VK_SHIFT) && TheQueue().shiftDown ? -0x8000 : 0;
}

DWORD GetTickCount() {
    return Current().Ticks();
}
