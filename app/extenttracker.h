// The list-box extent tracker: the widths of a list box's entries, widest first, kept in a
// local memory block under the list box's property "XTList", so that its horizontal extent is
// always the widest entry added since the list was last emptied.
#pragma once

#include "platform/win16.h"

BOOL AttachExtentTracker(HWND hwndList);
void ResetExtentTracker(HWND hwndList);
// The width when it became the extent, 0 when stored behind a wider one, -1 when the list box
// has no table or the table cannot grow.
int AddItemWidth(HWND hwndList, LPCSTR lpszText);
// AddItemWidth for each of nCount texts in turn, measured with one device context and sorted
// into the table once: the same table and extent in one pass.
void AddItemWidths(HWND hwndList, const LPCSTR* apszTexts, int nCount);
// Releases the table and its property, for a list box about to be destroyed; the program's
// original leaves them to the end of the process.
void ReleaseExtentTracker(HWND hwndList);
