// The dialog manager's inner calls: building a dialog from a template and running it modally.
#pragma once

#include <functional>

#include "platform/window/handles.h"
#include "platform/window/resource.h"
#include "platform/window/windowtree.h"

namespace kettrix::user {

int MulDiv(int value, int numerator, int denominator);
HFONT CreateDialogFont(int pointSize, const char* face);
// Pixels per 4 horizontal and per 8 vertical dialog units.
SIZE BaseUnitsOf(HFONT font);
// A rectangle in the dialog units of a dialog built from a template, in pixels.
RECT ToPixels(const Window& dialog, int x, int y, int cx, int cy);

// Texts of the template are UTF-8 (resources); the windows hold Windows-1252.
HWND CreateDialogFromTemplate(HINSTANCE hInst, const res::DialogTemplate& tpl, HWND hWndParent,
                              DLGPROC proc, LPARAM param);
// Disables the owner, shows the dialog and dispatches until EndDialog; `filter` sees every
// message first and may take it. Returns the dialog's result; the caller destroys it.
int RunModalLoop(HWND hDlg, const std::function<bool(MSG&)>& filter);
// Centres a top-level window over another window, or on the screen when `over` is null.
void CenterOver(HWND hwnd, HWND over);

} // namespace kettrix::user
