// The window tree behind the handles: what every backend shows and every API call changes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/window/cp1252.h"
#include "platform/window/handles.h"

namespace kettrix::res {
struct MenuTemplate;
}

namespace kettrix::user {

// Foreign: a top-level window of another program, found by its caption.
enum class WindowClass { Dialog, Static, Button, ListBox, Foreign };

struct ListItem {
    std::string text; // Windows-1252
    DWORD data = 0;
};

struct ListBoxState {
    std::vector<ListItem> items;
    int curSel = -1;
    int topIndex = 0; // the item on the first row
    int horizontalExtent = 0;
};

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = nullptr; // made from the template, owned by the dialog
    int baseUnitX = 0;    // dialog units: x pixels = dlu * baseUnitX / 4
    int baseUnitY = 0;    //               y pixels = dlu * baseUnitY / 8
    const res::MenuTemplate* menu = nullptr;
    bool ended = false;
    int result = 0;
};

struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct Window {
    HWND handle = nullptr;
    WindowClass cls = WindowClass::Static;
    WNDPROC proc = nullptr;
    std::string text; // Windows-1252
    DWORD style = 0;
    int id = 0;
    HWND parent = nullptr;      // children only
    HWND owner = nullptr;       // top-level windows only
    RECT rect{};                // children: parent's client coordinates; top level: screen
    std::vector<HWND> children; // creation order = template order = tab order
    bool enabled = true;
    bool visible = false;
    bool iconic = false;
    bool destroying = false;
    bool pushed = false; // a push button held down by Space
    HFONT font = nullptr;
    HICON icon = nullptr; // SS_ICON statics
    HWND lastActivePopup = nullptr;
    HWND focus = nullptr; // top level: the control that takes its keys
    std::map<std::string, HANDLE, NoCaseLess> props;
    DialogState dialog;
    ListBoxState list;
    void* backendData = nullptr;

    bool IsTopLevel() const { return parent == nullptr; }
};

Window* Find(HWND hwnd);
// Children first added by the creator; `proc` gets WM_CREATE once the window is in the tree.
Window& Create(WindowClass cls, WNDPROC proc, LPCSTR text, DWORD style, int id, HWND parent,
               HWND owner, RECT rect);
// Destroys children first; WM_DESTROY and WM_NCDESTROY go to each window.
void Destroy(HWND hwnd);
std::vector<HWND> TopLevelWindows();
// The top-level window the user works with: the one shown or raised last that is still there.
HWND ActiveWindow();
void Activate(Window& topLevel);
// The top-level window a window belongs to.
Window* TopLevelOf(Window& window);
// Whether input reaches the window: it and every window above it are enabled and visible.
bool AcceptsInput(Window& window);

} // namespace kettrix::user
