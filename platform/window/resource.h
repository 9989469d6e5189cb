// Resources of a program, declared as data: dialog templates, menus, strings, icons, bitmaps.
// Texts are written in UTF-8 source and handed out as Windows-1252, as a resource compiler would.
#pragma once

#include <span>

#include "platform/window/handles.h"

namespace kettrix::res {

// The kinds of dialog controls the templates use, each with its window class and base style.
enum class ControlKind {
    LeftText,
    CenterText,
    BlackFrame,
    Icon,
    PushButton,
    DefPushButton,
    ListBox
};

struct DialogItem {
    int id;
    ControlKind kind;
    int x, y, cx, cy;      // dialog units
    const char* text = ""; // UTF-8; for an icon the number of a system icon
    DWORD extraStyle = 0;  // bits beyond the kind's own (list boxes: sorting, scroll bars)
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    int cx, cy;          // dialog units, the client area
    UINT menu;           // 0: none
    const char* caption; // null: no caption
    int pointSize;
    const char* face;
    std::span<const DialogItem> items;
};

struct MenuItem {
    const char* popup; // the popup the command belongs to; items of one popup stand together
    UINT id;
    const char* text;
};

struct MenuTemplate {
    UINT id;
    std::span<const MenuItem> items;
};

struct StringEntry {
    UINT id;
    const char* text;
};

// A 16-colour picture: one string per row, one palette digit ('0'-'9', 'A'-'F') per pixel;
// '.' is transparent (icons only).
struct Picture {
    UINT id;
    int width, height;
    std::span<const char* const> rows;
};

// The standard 16-colour palette, by digit.
inline constexpr COLORREF kPalette16[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

struct VersionInfo {
    const char* fileVersion;
    const char* productVersion;
};

struct Module {
    std::span<const DialogTemplate> dialogs;
    std::span<const MenuTemplate> menus;
    std::span<const StringEntry> strings;
    std::span<const Picture> icons;
    std::span<const Picture> bitmaps;
    VersionInfo version;
};

// A module's resources are its instance, as on the original.
inline HINSTANCE InstanceOf(const Module& module) {
    return reinterpret_cast<HINSTANCE>(const_cast<Module*>(&module));
}
const Module* ModuleOf(HINSTANCE hInstance);

const DialogTemplate* FindDialog(HINSTANCE hInstance, LPCSTR name);
const MenuTemplate* FindMenu(HINSTANCE hInstance, UINT id);
const Picture* FindIcon(HINSTANCE hInstance, UINT id);
const Picture* FindBitmap(HINSTANCE hInstance, UINT id);

} // namespace kettrix::res

// Copies string `uID` in Windows-1252; the number of bytes copied, 0 when there is none.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);
