// CWnd: the map from windows to their objects, message routing through the maps, and the
// thin wrappers over the window calls.
#include "platform/afx/wnd.h"

#include <memory>
#include <unordered_map>

#include "platform/afx/dc.h"
#include "platform/afx/gdiobj.h"
#include "platform/afx/winapp.h"
#include "platform/user/dialogmgr.h"

namespace {

// Routes the messages of subclassed windows to their CWnd objects. SubclassWindow enters the
// object in this map and installs AfxWndProc, which finds it again for each message and calls
// WindowProc. That tries the message map through OnWndMsg and passes what no handler takes to the
// window's earlier procedure, kept in m_pfnSuper. WM_NCDESTROY ends the binding. FromHandle also
// hands out temporary objects, which can call their window but receive none of its messages.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// Objects for windows that no framework object owns, as GetDlgItem hands out; dropped once
// their window is gone.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& TemporaryMap() {
    static std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

} // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    if (m_hWnd && PermanentMap().contains(m_hWnd)) {
        // The object goes before its window: the window keeps its own procedure.
        ::SetWindowProc(m_hWnd, m_pfnSuper);
        PermanentMap().erase(m_hWnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    // A find, not operator[], so that asking about an unknown window leaves no null entry behind.
    const auto it = PermanentMap().find(hWnd);
    return it == PermanentMap().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!::IsWindow(hWnd)) {
        return nullptr;
    }
    if (CWnd* permanent = FromHandlePermanent(hWnd)) {
        return permanent;
    }
    auto& temporary = TemporaryMap();
    // Temporaries of destroyed windows are dropped here, on a later call for some other window, so
    // a pointer from FromHandle must not be kept beyond the life of its window.
    std::erase_if(temporary, [](const auto& entry) { return !::IsWindow(entry.first); });
    auto& slot = temporary[hWnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        // The handle is set directly: Attach would enter the object in the permanent map.
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

void CWnd::Attach(HWND hWnd) {
    m_hWnd = hWnd;
    PermanentMap()[hWnd] = this;
    TemporaryMap().erase(hWnd);
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // A second object on the same window would save AfxWndProc as its m_pfnSuper, and its default
    // handling would then call itself without end.
    if (!::IsWindow(hWnd) || FromHandlePermanent(hWnd)) {
        return FALSE;
    }
    // Attached before the procedure is exchanged, so that AfxWndProc finds the object from the
    // first message on.
    Attach(hWnd);
    m_pfnSuper = ::SetWindowProc(hWnd, AfxWndProc);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    // A missing control gives a null handle, which SubclassWindow refuses.
    return pParent ? SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID))) : FALSE;
}

HWND CWnd::Detach() {
    const HWND hWnd = m_hWnd;
    if (hWnd) {
        PermanentMap().erase(hWnd);
        m_hWnd = nullptr;
    }
    return hWnd;
}

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd) {
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    }
    // Handlers can cause further messages to the same window before they return. Each nested call
    // puts the outer message back, so that Default() in the outer handler still passes on its own
    // message.
    const CWnd::CurrentMessage previous = wnd->m_current;
    wnd->m_current = {message, wParam, lParam};
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Detached first, so that a destructor run from PostNcDestroy finds m_hWnd null and leaves
        // the window alone. Nothing may touch wnd after that call, which is why m_current is not
        // restored on this path.
        wnd->Detach();
        wnd->m_pfnSuper = nullptr;
        wnd->PostNcDestroy(); // may delete the object
        return result;
    }
    wnd->m_current = previous;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_COMMAND) {
        // When a handler takes the command, result keeps the 0 that WindowProc gave it.
        return OnCommand(wParam, lParam);
    }
    const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0);
    if (!entry) {
        return FALSE;
    }
    // nSig tells which kind of handler pointer the entry holds, and so which member of pfn may be
    // called.
    switch (entry->nSig) {
    case AfxSig::vv:
        (this->*entry->pfn.vv)();
        result = 0;
        return TRUE;
    case AfxSig::bD: {
        // The device context belongs to the sender. dc wraps it for this one call and gives it up
        // before going out of scope, so a handler must not keep the pointer.
        CDC dc;
        dc.Attach(reinterpret_cast<HDC>(wParam));
        result = (this->*entry->pfn.bD)(&dc);
        dc.Detach();
        return TRUE;
    }
    case AfxSig::hv:
        result = reinterpret_cast<LRESULT>((this->*entry->pfn.hv)());
        return TRUE;
    case AfxSig::End:
        break;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    return OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), GET_WM_COMMAND_CMD(wParam, lParam));
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_pfnSuper ? ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam)
                      : ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Uses the parameters as they arrived, not as the handler may have changed them. It has a
    // meaning only while a message is being handled.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}

BOOL CWnd::DestroyWindow() {
    // For a subclassed window this leads to PostNcDestroy, which may delete the object before the
    // call returns.
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SetWindowText(LPCSTR lpszString) {
    ::SetWindowText(m_hWnd, lpszString);
}

void CWnd::GetWindowText(CString& rString) const {
    // The length leaves out the terminator, hence the + 1: "Edit" gives 4 and needs 5 bytes.
    // ReleaseBuffer then sets the string's length from the text copied.
    const int length = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, rString.GetBuffer(length), length + 1);
    rString.ReleaseBuffer();
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}
void CWnd::BringWindowToTop() {
    ::BringWindowToTop(m_hWnd);
}
CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    // A null font selects the system font. The window does not own the font, which must outlive
    // its use there.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr),
                MAKELONG(static_cast<WORD>(bRedraw), 0));
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    ::ClientToScreen(m_hWnd, lpPoint);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
    // Treats the rectangle as two adjacent points, left/top and right/bottom. With the client
    // origin at (100, 50), (0, 0, 20, 10) becomes (100, 50, 120, 60).
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    kettrix::user::CenterOver(m_hWnd,
                              pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd));
}
