// The extent tracker's table: word 0 the count, word 1 the capacity, then the widths in
// descending order. A new table is 516 bytes with capacity 128; each growth adds 256 bytes and
// 128 to the capacity.
#include "app/extenttracker.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/afx/afxwin.h"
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

// The list box's font selected into its DC for as long as the measure lives.
class CItemMeasure {
public:
    explicit CItemMeasure(HWND hwndList)
        : m_hwndList(hwndList), m_hdc(GetDC(hwndList)),
          m_hFont(reinterpret_cast<HFONT>(SendMessage(hwndList, WM_GETFONT, 0, 0))),
          m_hOldFont(m_hFont ? SelectObject(m_hdc, m_hFont) : nullptr) {
        GetTextMetrics(m_hdc, &m_tm);
    }
    ~CItemMeasure() {
        if (m_hOldFont) {
            SelectObject(m_hdc, m_hOldFont);
        }
        ReleaseDC(m_hwndList, m_hdc);
    }
    CItemMeasure(const CItemMeasure&) = delete;
    CItemMeasure& operator=(const CItemMeasure&) = delete;

    WORD Width(LPCSTR lpszText) const {
        const LPCSTR psz = lpszText ? lpszText : "";
        return static_cast<WORD>(
            LOWORD(GetTextExtent(m_hdc, psz, static_cast<int>(std::strlen(psz)))) +
            m_tm.tmAveCharWidth);
    }

private:
    HWND m_hwndList;
    HDC m_hdc;
    HFONT m_hFont;
    HGDIOBJ m_hOldFont;
    TEXTMETRIC m_tm{};
};

// The table of the list box, locked, with room for one more width: grown by 256 bytes when it
// is full. Null when there is no table or it cannot grow; *phTable is the table's handle.
WORD* LockTableWithRoom(HWND hwndList, HLOCAL* phTable) {
    HLOCAL hTable = GetProp(hwndList, kProperty);
    if (!hTable) {
        return nullptr;
    }
    WORD* table = static_cast<WORD*>(LocalLock(hTable));
    if (table[Count] == table[Capacity]) {
        LocalUnlock(hTable);
        const HLOCAL hGrown =
            LocalReAlloc(hTable, LocalSize(hTable) + kGrowthBytes, LMEM_MOVEABLE | LMEM_ZEROINIT);
        if (!hGrown) {
            return nullptr;
        }
        hTable = hGrown;
        SetProp(hwndList, kProperty, hTable);
        table = static_cast<WORD*>(LocalLock(hTable));
        table[Capacity] = static_cast<WORD>(table[Capacity] + kGrowthCapacity);
    }
    *phTable = hTable;
    return table;
}

// The number of stored widths greater than width: where it goes in the descending table.
int PositionOf(const WORD* table, WORD width) {
    const WORD* widths = table + FirstWidth;
    return static_cast<int>(std::partition_point(widths, widths + table[Count],
                                                 [width](WORD stored) { return stored > width; }) -
                            widths);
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
    HLOCAL hTable = nullptr;
    WORD* table = LockTableWithRoom(hwndList, &hTable);
    if (!table) {
        return -1;
    }
    const WORD width = CItemMeasure(hwndList).Width(lpszText);
    WORD* widths = table + FirstWidth;
    const int position = PositionOf(table, width);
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

void AddItemWidths(HWND hwndList, const LPCSTR* apszTexts, int nCount) {
    HLOCAL hTable = GetProp(hwndList, kProperty);
    if (!hTable) {
        return;
    }
    int nWidestBefore = -1;
    if (const WORD* table = static_cast<const WORD*>(LocalLock(hTable)); table[Count] > 0) {
        nWidestBefore = table[FirstWidth];
    }
    LocalUnlock(hTable);

    const CItemMeasure measure(hwndList);
    int nWidest = -1;
    for (int i = 0; i < nCount; ++i) {
        WORD* table = LockTableWithRoom(hwndList, &hTable);
        if (!table) {
            continue;
        }
        const WORD width = measure.Width(apszTexts[i]);
        // Appended for now; the table is put in order once, below.
        table[FirstWidth + table[Count]] = width;
        ++table[Count];
        LocalUnlock(hTable);
        nWidest = std::max<int>(nWidest, width);
    }
    hTable = GetProp(hwndList, kProperty);
    WORD* table = static_cast<WORD*>(LocalLock(hTable));
    std::sort(table + FirstWidth, table + FirstWidth + table[Count], std::greater<WORD>());
    LocalUnlock(hTable);
    // As adding them one by one: the extent follows each width that is the widest so far.
    if (nWidest >= 0 && nWidest >= nWidestBefore) {
        SendMessage(hwndList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(nWidest), 0);
    }
}
