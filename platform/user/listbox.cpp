// The list box: items with data, case-insensitive sorted insertion, one selection, the
// horizontal extent the program sets, and the notifications of user selections.
#include <algorithm>
#include <cstring>

#include "platform/gdi/objects.h"
#include "platform/user/controls.h"
#include "platform/user/listbox.h"
#include "platform/user/window.h"
#include "platform/window/backend.h"
#include "platform/window/input.h"
#include "platform/window/styles.h"

namespace kettrix::user {
namespace {

// Keeps a list box's items, selection and scroll position in the window's ListBoxState and answers
// its messages. LB_ messages from the program change that state without telling the parent, while
// clicks and keys go through SelectByUser, which sends LBN_SELCHANGE. Changes that show are passed
// to the backend. The selection is an item index or -1, and SetTopIndex keeps the first visible
// row in range.
constexpr int kScrollBarSize = 17;
// Indexes are 16-bit signed on the original: the list refuses more items.
constexpr std::size_t kMaxItems = 32767;

// WPARAM is unsigned, so a -1 passed by the program arrives as a huge number and fails the same
// test as an index past the end.
bool ValidIndex(const ListBoxState& list, WPARAM index) {
    return index < list.items.size();
}

// A null text becomes an empty item. Without LBS_SORT the item goes to the end; the return value
// is the index where it landed.
LRESULT AddString(Window& window, LPCSTR text) {
    ListBoxState& list = window.list;
    if (list.items.size() >= kMaxItems) {
        return LB_ERRSPACE;
    }
    std::string entry = text ? text : "";
    auto position = list.items.end();
    if (window.style & LBS_SORT) {
        // upper_bound puts an item after those equal to it without regard to case: "b" added to
        // "a", "B", "c" gets index 2.
        position = std::upper_bound(list.items.begin(), list.items.end(), entry,
                                    [](const std::string& value, const ListItem& item) {
                                        return cp1252::CompareNoCase(value, item.text) < 0;
                                    });
    }
    // Taken before the insertion, which may invalidate the iterator.
    const auto index = static_cast<int>(position - list.items.begin());
    list.items.insert(position, ListItem{std::move(entry), 0});
    // Keeps the selection on the same item: with item 2 selected, an insertion at 1 moves it to 3.
    // A selection of -1 is below every index and stays.
    if (list.curSel >= index) {
        ++list.curSel;
    }
    Current().ListItemInserted(window, index);
    return index;
}

// Without LBS_NOTIFY the parent hears nothing. The parent's handler runs before this returns and
// may destroy the list box.
void Notify(Window& window, WORD code) {
    if (window.style & LBS_NOTIFY) {
        SendMessage(window.parent, WM_COMMAND, static_cast<WPARAM>(window.id),
                    MakeCommandLParam(window.handle, code));
    }
}

// Items in view: the client height over the item height, less the horizontal scroll bar.
int VisibleRows(const Window& window) {
    // At least 1, because it divides below.
    const int itemHeight = std::max(1, Current().Metrics(gdi::SpecOf(window.font)).height);
    const int width = window.rect.right - window.rect.left - 2;
    int height = window.rect.bottom - window.rect.top - 2;
    if ((window.style & WS_HSCROLL) && window.list.horizontalExtent > width) {
        height -= kScrollBarSize;
    }
    // With a height of 120 and items 16 high, 118 / 16 gives 7 rows, or 101 / 16 = 6 when the
    // scroll bar shows. Never less than 1, so that paging and scrolling have a row to work with.
    return std::max(1, height / itemHeight);
}

// The first row never shows an item after count - rows, so the last item sits on the last row.
void SetTopIndex(ListBoxState& list, int top, int rows) {
    const int count = static_cast<int>(list.items.size());
    // 20 items in 7 rows allow a top index of at most 13. The inner max keeps the upper bound from
    // going below 0 when all items fit.
    list.topIndex = std::clamp(top, 0, std::max(0, count - rows));
}

// Scrolls as little as brings the selection into view.
void ShowSelection(Window& window) {
    ListBoxState& list = window.list;
    const int rows = VisibleRows(window);
    int top = list.topIndex;
    if (list.curSel >= 0 && list.curSel < top) {
        top = list.curSel;
    } else if (list.curSel >= top + rows) {
        // Puts the selection on the last row: index 9 with 7 rows gives a top of 3, which shows 3
        // to 9.
        top = list.curSel - rows + 1;
    }
    SetTopIndex(list, top, rows);
}

// Selects as the user does: the parent hears of a change.
void SelectByUser(Window& window, int index) {
    // Choosing the selected item again sends nothing.
    if (window.list.curSel == index) {
        return;
    }
    window.list.curSel = index;
    ShowSelection(window);
    Current().WindowChanged(window, Change::Selection);
    // Comes last, since the parent may destroy the window in its handler; nothing here touches it
    // afterwards.
    Notify(window, LBN_SELCHANGE);
}

// The cursor keys, Home, End, Page Up and Page Down move the selection.
bool MoveByKey(Window& window, WPARAM key) {
    const int count = static_cast<int>(window.list.items.size());
    const int current = window.list.curSel;
    // One row less than is in view, so a page step keeps a row of the old view: 7 rows move by 6.
    const int page = std::max(1, VisibleRows(window) - 1);
    int target;
    switch (key) {
    case VK_LEFT: // one column: sideways is up and down
    case VK_UP:
        target = current - 1;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        target = current + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_PRIOR:
        target = current - page;
        break;
    case VK_NEXT:
        target = current + page;
        break;
    default:
        return false;
    }
    if (count > 0) {
        // Without a selection every key but End starts at the first item. At either end clamp
        // yields the current index, which SelectByUser ignores.
        SelectByUser(window, current < 0 && key != VK_END ? 0 : std::clamp(target, 0, count - 1));
    }
    // The key counts as used even in an empty list.
    return true;
}

// A typed character selects the next item after the selection that starts with it, wrapping.
void SelectByLetter(Window& window, char letter) {
    const std::vector<ListItem>& items = window.list.items;
    const int count = static_cast<int>(items.size());
    for (int step = 1; step <= count; ++step) {
        // With item 4 of 5 selected, step 1 gives (4 + 1 + 5) % 5 = 0, and the last step comes
        // back to 4, so a lone match stays selected. With no selection (-1) the search starts at
        // item 0.
        const int index = (window.list.curSel + step + count) % count;
        const std::string& text = items[static_cast<std::size_t>(index)].text;
        if (!text.empty() && cp1252::CompareNoCase(std::string_view(text.data(), 1),
                                                   std::string_view(&letter, 1)) == 0) {
            SelectByUser(window, index);
            return;
        }
    }
}

} // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window& window = *Find(hwnd);
    ListBoxState& list = window.list;
    switch (msg) {
    case LB_ADDSTRING:
        return AddString(window, reinterpret_cast<LPCSTR>(lParam));
    case LB_RESETCONTENT:
        list.items.clear();
        list.curSel = -1;
        list.topIndex = 0;
        Current().WindowChanged(window, Change::Items);
        return LB_OKAY;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(list.items.size());
    case LB_SETCURSEL:
        // An invalid index clears the selection and returns LB_ERR, so passing -1 to deselect
        // returns LB_ERR as well.
        list.curSel = ValidIndex(list, wParam) ? static_cast<int>(wParam) : -1;
        ShowSelection(window);
        Current().WindowChanged(window, Change::Selection);
        return list.curSel == -1 ? LB_ERR : list.curSel;
    case LB_GETCURSEL:
        return list.curSel;
    case LB_GETTOPINDEX:
        return list.topIndex;
    case LB_SETTOPINDEX:
        if (!ValidIndex(list, wParam)) {
            return LB_ERR;
        }
        SetTopIndex(list, static_cast<int>(wParam), VisibleRows(window));
        Current().WindowChanged(window, Change::Selection);
        return LB_OKAY;
    case LB_GETTEXT:
        if (!ValidIndex(list, wParam) || !lParam) {
            return LB_ERR;
        }
        // The buffer has to hold the length LB_GETTEXTLEN returns plus one for the closing zero,
        // which the returned length leaves out.
        std::memcpy(reinterpret_cast<char*>(lParam), list.items[wParam].text.c_str(),
                    list.items[wParam].text.size() + 1);
        return static_cast<LRESULT>(list.items[wParam].text.size());
    case LB_GETTEXTLEN:
        return ValidIndex(list, wParam) ? static_cast<LRESULT>(list.items[wParam].text.size())
                                        : LB_ERR;
    case LB_GETITEMDATA:
        return ValidIndex(list, wParam) ? static_cast<LRESULT>(list.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!ValidIndex(list, wParam)) {
            return LB_ERR;
        }
        list.items[wParam].data = static_cast<DWORD>(lParam);
        return LB_OKAY;
    case LB_SETHORIZONTALEXTENT:
        // Only the low 16 bits count: 70000 is stored as 4464.
        list.horizontalExtent = static_cast<int>(static_cast<WORD>(wParam));
        Current().WindowChanged(window, Change::Extent);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return list.horizontalExtent;
    case UM_SELECT:
    case UM_DBLCLK:
        if (!ValidIndex(list, wParam)) {
            return 0;
        }
        SetFocus(hwnd);
        SelectByUser(window, static_cast<int>(wParam));
        // A double click selects first, so LBN_SELCHANGE, if the selection changed, arrives before
        // LBN_DBLCLK. Its handler may have destroyed the list box, hence the lookup.
        if (msg == UM_DBLCLK && Find(hwnd)) {
            Notify(window, LBN_DBLCLK);
        }
        return 0;
    case WM_KEYDOWN:
        return MoveByKey(window, wParam) ? 0 : DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CHAR:
        SelectByLetter(window, static_cast<char>(wParam));
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace kettrix::user
