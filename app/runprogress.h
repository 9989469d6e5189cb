// The engine's run interface as the program shows it: the progress dialog "Bitte warten..."
// with the main window disabled meanwhile, the throttled pump, "Abbruch" as g_bAbort, and
// message boxes with their beeps.
#pragma once

#include "app/waitdialog.h"
#include "engine/runhost.h"

class CWaitDialogHost : public CRunHost {
public:
    // The directories that start-up set.
    CWaitDialogHost();
    ~CWaitDialogHost() override;
    CWaitDialogHost(const CWaitDialogHost&) = delete;
    CWaitDialogHost& operator=(const CWaitDialogHost&) = delete;

    const CRunDirs& Dirs() const override { return m_dirs; }
    void BeginRun() override;
    void ShowPhase(UINT nStringID) override;
    void ShowDetail(LPCSTR pszText) override;
    void ShowDetailString(UINT nStringID) override;
    void ShowCounterHeading() override;
    void ShowCounter(RunCounter counter, int nCount) override;
    void Pump() override;
    BOOL CancelRequested() const override;
    void ClearCancel() override;
    void Message(UINT nStringID, UINT nType, LPCSTR pszArgument) override;
    void EndRun() override;

private:
    void ShowLine(int nControlID, LPCSTR pszText);

    CRunDirs m_dirs;
    CWaitDialog* m_pDlg = nullptr; // the window's while it exists; null outside a run
};
