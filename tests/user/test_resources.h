// A small resource module for the window system's tests: one dialog with every control kind.
#pragma once

#include "platform/window/resource.h"
#include "platform/window/styles.h"

namespace test_resources {

using kettrix::res::ControlKind;

// Lays out as constant tables what the tests need from a program's resources, and Instance hands
// them to the window system as one module. The three dialogs share kItems, so a control has the
// same id in each and only its window handle differs. They vary in two ways: kOther is not visible
// at first, and kWithMenu has the menu bar.
constexpr int kList = 100;
constexpr int kButton = 101;
constexpr int kText = 102;
constexpr UINT kDialog = 1;
constexpr UINT kOther = 2;
constexpr UINT kWithMenu = 3;
constexpr UINT kMenu = 5;

// The order matters: Tab and the cursor keys follow it. Ids 1 and 2 are IDOK and IDCANCEL.
inline constexpr kettrix::res::DialogItem kItems[] = {
    {kText, ControlKind::LeftText, 4, 4, 100, 8, "Gr\u00FC\u00DFe"},
    {kList, ControlKind::ListBox, 4, 16, 100, 40, "", LBS_NOTIFY | LBS_SORT | WS_VSCROLL},
    {kButton, ControlKind::PushButton, 4, 60, 40, 14, "&Los"},
    {1, ControlKind::DefPushButton, 50, 60, 40, 14, "OK"},
    {2, ControlKind::PushButton, 96, 60, 40, 14, "Abbrechen"},
};

inline constexpr kettrix::res::DialogTemplate kDialogs[] = {
    {kDialog, WS_POPUP | WS_CAPTION | WS_VISIBLE, 140, 80, 0, "Pr\u00FCfung", 8, "MS Sans Serif",
     kItems},
    {kOther, WS_POPUP | WS_CAPTION, 100, 40, 0, "Zweiter", 8, "MS Sans Serif", kItems},
    {kWithMenu, WS_POPUP | WS_CAPTION | WS_VISIBLE, 140, 80, kMenu, "Mit Men\u00FC", 8,
     "MS Sans Serif", kItems},
};

// Popups "Datei", "&Extras" (its own underlined letter) and "Dokumente".
inline constexpr kettrix::res::MenuItem kMenuItems[] = {
    {"Datei", 10, "&Beenden"},
    {"&Extras", 11, "Optionen"},
    {"Dokumente", 12, "Liste"},
};
inline constexpr kettrix::res::MenuTemplate kMenus[] = {{kMenu, kMenuItems}};

inline constexpr kettrix::res::StringEntry kStrings[] = {{57344, "Pr\u00FCfprogramm"}};

inline const kettrix::res::Module kModule{kDialogs, kMenus, kStrings, {}, {}, {"1.0", "1.0"}};

inline HINSTANCE Instance() {
    return kettrix::res::InstanceOf(kModule);
}

} // namespace test_resources
