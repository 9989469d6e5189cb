// CFileInfoDialog: "Datei Informationen" (template 104), a module's name and description as its
// own header gives them; and the double click that opens it for a list's selected entry.
#pragma once

#include "platform/afx/afxwin.h"

class CFileInfoDialog : public CDialog {
public:
    explicit CFileInfoDialog(CWnd* pParent = nullptr);
    ~CFileInfoDialog() override;

    CString m_strModuleName;
    CString m_strDescription;
    CStatic m_ctlModuleName;  // 1014
    CStatic m_ctlDescription; // 1015

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Reads the header of the module that the list's selected entry names and shows its name and
// description, or message 15 when it cannot be read; nothing for an empty list.
void ShowFileInformation(CListBox& list);
