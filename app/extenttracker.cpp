// The extent tracker's table: word 0 the count, word 1 the capacity, then the widths in
// descending order. A new table is 516 bytes with capacity 128; each growth adds 256 bytes and
// 128 to the capacity.
#include "app/extenttracker.h"

#include <cstring>

#include "platform/afx/winapp.h"
#include "res/resource.h"

namespace {

constexpr LPCSTR kProperty = "XTList";
constexpr UINT kNewTableBytes = 516;
constexpr WORD kNewTableCapacity = 128;
constexpr UINT kGrowthBytes = 256;
constexpr WORD kGrowthCapacity = 128;

enum TableWord { Count = 0, Capacity = 1, FirstWidth = 2 };

BOOL CreateTable(HWND hwndList) {
    const HLOCAL hTable = LocalAlloc(LHND, kNewTableBytes);
    if (!hTable) {
        MessageBeep(MB_ICONSTOP);
        AfxMessageBox(IDS_NOMEMORY, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    WORD* table = static_cast<WORD*>(LocalLock(hTable));
    table[Count] = 0;
    table[Capacity] = kNewTableCapacity;
    LocalUnlock(hTable);
    SetProp(hwndList, kProperty, hTable);
    return TRUE;
}

int MeasureItem(HWND hwndList, LPCSTR lpszText) {
    const HDC hdc = GetDC(hwndList);
    const HFONT hFont = reinterpret_cast<HFONT>(SendMessage(hwndList, WM_GETFONT, 0, 0));
    const HGDIOBJ hOldFont = hFont ? SelectObject(hdc, hFont) : nullptr;
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    const int width =
        LOWORD(GetTextExtent(hdc, lpszText, static_cast<int>(std::strlen(lpszText)))) +
        tm.tmAveCharWidth;
    if (hOldFont) {
        SelectObject(hdc, hOldFont);
    }
    ReleaseDC(hwndList, hdc);
    return width;
}

} // namespace

void ReleaseExtentTracker(HWND hwndList) {
    if (const HANDLE hTable = RemoveProp(hwndList, kProperty)) {
        LocalFree(hTable);
    }
}

BOOL AttachExtentTracker(HWND hwndList) {
    ReleaseExtentTracker(hwndList);
    return CreateTable(hwndList);
}

void ResetExtentTracker(HWND hwndList) {
    ReleaseExtentTracker(hwndList);
    CreateTable(hwndList);
    SendMessage(hwndList, LB_SETHORIZONTALEXTENT, 0, 0);
}

int AddItemWidth(HWND hwndList, LPCSTR lpszText) {
    HLOCAL hTable = GetProp(hwndList, kProperty);
    if (!hTable) {
        return -1;
    }
    WORD* table = static_cast<WORD*>(LocalLock(hTable));
    if (table[Count] == table[Capacity]) {
        LocalUnlock(hTable);
        const HLOCAL hGrown =
            LocalReAlloc(hTable, LocalSize(hTable) + kGrowthBytes, LMEM_MOVEABLE | LMEM_ZEROINIT);
        if (!hGrown) {
            return -1;
        }
        hTable = hGrown;
        SetProp(hwndList, kProperty, hTable);
        table = static_cast<WORD*>(LocalLock(hTable));
        table[Capacity] = static_cast<WORD>(table[Capacity] + kGrowthCapacity);
    }

    const WORD width = static_cast<WORD>(MeasureItem(hwndList, lpszText ? lpszText : ""));
    WORD* widths = table + FirstWidth;
    // p: the number of stored widths greater than the new one.
    int low = 0;
    int high = table[Count];
    while (low < high) {
        const int middle = (low + high) / 2;
        if (widths[middle] > width) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const int position = low;
    std::memmove(widths + position + 1, widths + position,
                 static_cast<std::size_t>(table[Count] - position) * sizeof(WORD));
    widths[position] = width;
    ++table[Count];
    LocalUnlock(hTable);

    if (position == 0) {
        SendMessage(hwndList, LB_SETHORIZONTALEXTENT, width, 0);
        return width;
    }
    return 0;
}
