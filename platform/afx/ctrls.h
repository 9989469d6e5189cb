// The control classes: CStatic, CButton and CListBox.
#pragma once

#include "platform/afx/wnd.h"

// Gives controls their own types over CWnd; the list box class adds members that each send a
// message to m_hWnd, so a window must be bound before they are called.
class CStatic : public CWnd {};

class CButton : public CWnd {};

class CListBox : public CWnd {
public:
    int AddString(LPCSTR lpszItem);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetText(int nIndex, LPSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    DWORD GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD dwItemData);

private:
    // Const although some messages change the control: the state lives in the window, not here.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
};
