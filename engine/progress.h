// The progress dialog of one rebuild or update: created with the main window disabled, and
// destroyed with the main window enabled and raised again on every way out of the run.
#pragma once

#include "app/globals.h"
#include "app/pump.h"
#include "app/waitdialog.h"
#include "res/resource.h"

class CHyperLinkList;

class CRunProgress {
public:
    CRunProgress();
    ~CRunProgress(); // closes, when no way out did so yet
    CRunProgress(const CRunProgress&) = delete;
    CRunProgress& operator=(const CRunProgress&) = delete;

    CWaitDialog* Dialog() const { return m_pDlg; }

    // Loads a string-table text into the dialog's phase (detail) text and shows it.
    void ShowPhase(UINT nStringID);
    void ShowDetail(UINT nStringID);
    void ShowLine(int nControlID, LPCSTR pszText);

    // Destroys the dialog and gives the main window back; the dialog deletes itself.
    void Close();

private:
    CWaitDialog* m_pDlg; // null once closed, or when the window could not be created
    bool m_bClosed = false;
};

// The detail line of a run's dialog; nothing when there is no dialog.
void ShowDetailLine(CWaitDialog* pDlg, LPCSTR pszText);

// Ends a run whose work must not be kept: the list is emptied, the dialog closed and the list
// read back from HYPERLINK.HYP.
void DiscardRun(CHyperLinkList& list, CRunProgress& progress);
