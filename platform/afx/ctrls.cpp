// CListBox: the list box messages as member functions.
#include "platform/afx/ctrls.h"

// Each member call becomes one message to the list box window, with its result cast back to the
// caller's type. The control itself therefore holds the items and the selection, and the object
// caches nothing. Failures come back as the control's own negative codes rather than as
// exceptions.
int CListBox::AddString(LPCSTR lpszItem) {
    return static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}
void CListBox::ResetContent() {
    Send(LB_RESETCONTENT);
}
int CListBox::GetCount() const {
    return static_cast<int>(Send(LB_GETCOUNT));
}
int CListBox::GetCurSel() const {
    return static_cast<int>(Send(LB_GETCURSEL));
}
int CListBox::SetCurSel(int nSelect) {
    return static_cast<int>(Send(LB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const {
    return static_cast<int>(
        Send(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const {
    const int length = GetTextLen(nIndex);
    // An invalid index makes LB_GETTEXTLEN answer LB_ERR, which is -1; without this test GetBuffer
    // would be asked for a negative size.
    if (length < 0) {
        rString.Empty();
        return;
    }
    GetText(nIndex, rString.GetBuffer(length));
    rString.ReleaseBuffer();
}
int CListBox::GetTextLen(int nIndex) const {
    return static_cast<int>(Send(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)));
}
DWORD CListBox::GetItemData(int nIndex) const {
    // An LB_ERR answer reads here as 0xFFFFFFFF, the same as an item that stores that value.
    return static_cast<DWORD>(Send(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD dwItemData) {
    return static_cast<int>(Send(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), dwItemData));
}
