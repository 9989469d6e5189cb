// What the GUI case programs share: the program's application object, the "ready" line the
// scripts wait for, a dispatch loop with a time limit, and the main window filled with samples.
#pragma once

#include <chrono>
#include <thread>

#include "app/globals.h"
#include "platform/afx/afxwin.h"

namespace gui_case {

// The program's application object, so that menu commands reach its command table.
void StartApplication();
// That and the program's normal dialog font, for the cases that do not run the program's start.
void StartWithDialogFont();

void Say(const char* text);
// Prints "ready <x> <y> <height>": client position of the control to click, client height.
void Ready(HWND dialog, int controlId);

// Dispatches as the program's loops do, until done() or the time is up.
template <class Done> bool RunUntil(double seconds, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// As long as a module's description gets (117 characters): its field shows the words that fit.
extern const char* const kLongDescription;

// The main window's template with sample paths in its lists; counts the clicks on "Löschen".
class CShownMainDialog : public CDialog {
public:
    CShownMainDialog();
    CListBox m_lbUses, m_lbUsedBy, m_lbFiles;
    CStatic m_ctlNotice1, m_ctlNotice2;
    int clicks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDelete();
    HICON OnQueryDragIcon();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// Opens the sample main window, modeless, and prints "ready" with the position of "Löschen".
void ShowMainWindow(CShownMainDialog& main);

} // namespace gui_case
