// The 3.1 caption: navy with white text while active, white with black text otherwise; the
// system-menu box on the left, the minimise button on the right, each as square as the bar.
// And what a window manager is asked for: the functions a window offers, a place on the screen.
#include "platform/backend/fltk/caption.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/backend/fltk/look.h"
#include "platform/gdi/objects.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/styles.h"

namespace kettrix::fltk {
namespace {

constexpr int kBar = kCaptionHeight - 1;
const Fl_Color kNavy = fl_rgb_color(0, 0, 128);
const Fl_Color kGrey = fl_rgb_color(192, 192, 192);
const Fl_Color kDarkGrey = fl_rgb_color(128, 128, 128);

// Grey with a long white bar and its black shadow, divided from the caption by a black line.
void DrawSystemMenuBox(int x, int y) {
    fl_color(kGrey);
    fl_rectf(x, y, kBar - 1, kBar);
    fl_color(FL_BLACK);
    fl_yxline(x + kBar - 1, y, y + kBar - 1);
    fl_rectf(x + 4, y + 8, kBar - 8, 3);
    fl_color(FL_WHITE);
    fl_rectf(x + 3, y + 7, kBar - 8, 2);
}

// A raised grey button with a black triangle pointing down.
void DrawMinimizeBox(int x, int y) {
    fl_color(FL_BLACK);
    fl_yxline(x, y, y + kBar - 1);
    fl_color(kGrey);
    fl_rectf(x + 1, y, kBar - 1, kBar);
    fl_color(FL_WHITE);
    fl_xyline(x + 1, y, x + kBar - 2);
    fl_yxline(x + 1, y, y + kBar - 2);
    fl_color(kDarkGrey);
    fl_xyline(x + 1, y + kBar - 1, x + kBar - 1);
    fl_yxline(x + kBar - 1, y, y + kBar - 1);
    fl_xyline(x + 2, y + kBar - 2, x + kBar - 2);
    fl_yxline(x + kBar - 2, y + 1, y + kBar - 2);
    fl_color(FL_BLACK);
    const int cx = x + kBar / 2, cy = y + kBar / 2 - 2;
    fl_polygon(cx - 4, cy, cx + 4, cy, cx, cy + 4);
}

void OnClose(Fl_Widget*, void* handle) {
    user::PostInput(static_cast<HWND>(handle), WM_CLOSE, 0, 0);
}

// The frame around a shown window (left, right, top, bottom), once the window manager set it.
std::optional<std::array<long, 4>> FrameExtentsOf(Fl_Window* shown) {
    const Atom atom = XInternAtom(fl_display, "_NET_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(fl_display, fl_xid(shown), atom, 0, 4, False, XA_CARDINAL,
                                          &type, &format, &count, &after, &data);
    std::optional<std::array<long, 4>> extents;
    if (status == Success && data && format == 32 && count == 4) {
        const auto* values = reinterpret_cast<const long*>(data);
        extents = std::array<long, 4>{values[0], values[1], values[2], values[3]};
    }
    if (data) {
        XFree(data);
    }
    return extents;
}

// The window manager frames a window a moment after it is mapped: asked again for two seconds.
constexpr double kFramePoll = 0.05;
constexpr int kFramePolls = 40;

struct PendingFit {
    explicit PendingFit(Fl_Window* shown) : window(shown) {}
    Fl_Widget_Tracker window;
    int polls = 0;
};

void FitWhenFramed(void* data) {
    auto* pending = static_cast<PendingFit*>(data);
    auto* window = static_cast<Fl_Window*>(pending->window.widget());
    const auto extents = window && window->shown() ? FrameExtentsOf(window) : std::nullopt;
    if (!extents && window && ++pending->polls < kFramePolls) {
        Fl::repeat_timeout(kFramePoll, FitWhenFramed, data);
        return;
    }
    if (window && extents) {
        const auto [left, right, top, bottom] = *extents;
        int x = 0, y = 0, w = 0, h = 0;
        Fl::screen_work_area(x, y, w, h);
        window->resize(x + static_cast<int>(left), y + static_cast<int>(top),
                       std::min(window->w(), w - static_cast<int>(left + right)),
                       std::min(window->h(), h - static_cast<int>(top + bottom)));
    }
    delete pending;
}

} // namespace

bool WindowManagerRuns() {
    fl_open_display();
    const Atom check = XInternAtom(fl_display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), check, 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) {
        XFree(data);
    }
    return status == Success && type != None && count > 0;
}

void AskWindowManagerFor(Fl_Window* shown, DWORD style) {
    if (!(style & WS_CAPTION) || !shown->shown()) {
        return; // no caption: the toolkit already asks for no decorations
    }
    constexpr long kFunctions = 1, kDecorations = 2;
    constexpr long kMove = 4, kMinimize = 8, kClose = 32;
    constexpr long kBorder = 2, kTitle = 8, kMenu = 16, kMinimizeButton = 32;
    const bool menu = (style & WS_SYSMENU) != 0, minimize = (style & WS_MINIMIZEBOX) != 0;
    const long hints[5] = {
        kFunctions | kDecorations, kMove | (menu ? kClose : 0L) | (minimize ? kMinimize : 0L),
        kBorder | kTitle | (menu ? kMenu : 0L) | (minimize ? kMinimizeButton : 0L), 0, 0};
    const Atom atom = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, fl_xid(shown), atom, atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

void FitIntoWorkArea(Fl_Window* shown) {
    Fl::add_timeout(kFramePoll, FitWhenFramed, new PendingFit(shown));
}

void DrawCaption(int x, int y, int w, const CaptionLook& look) {
    fl_color(look.active ? kNavy : FL_WHITE);
    fl_rectf(x, y, w, kBar);
    fl_color(FL_BLACK);
    fl_xyline(x, y + kBar, x + w - 1);
    int left = x, right = x + w;
    if (look.systemMenu) {
        DrawSystemMenuBox(x, y);
        left += kBar;
    }
    if (look.minimizeBox) {
        right -= kBar;
        DrawMinimizeBox(right, y);
    }
    fl_font(FontOf(gdi::SystemFont()), gdi::SystemFont().pixelHeight);
    fl_color(look.active ? FL_WHITE : FL_BLACK);
    fl_push_clip(left, y, right - left, kBar);
    fl_draw(look.text.c_str(), left, y, right - left, kBar, FL_ALIGN_CENTER, nullptr, 0);
    fl_pop_clip();
}

void OpenSystemMenu(user::Window& window, int x, int y) {
    // The dialogs' system menu: moving needs a window manager, closing goes through WM_CLOSE.
    Fl_Menu_Item items[] = {
        {"Verschieben", 0, nullptr, nullptr, FL_MENU_INACTIVE | FL_MENU_DIVIDER, 0, 0, 0, 0},
        {"Schlie\u00DFen\tAlt+F4", 0, OnClose, window.handle, 0, 0, 0, 0, 0},
        {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    };
    for (Fl_Menu_Item& item : items) {
        item.labelfont(FontOf(gdi::SystemFont()));
        item.labelsize(gdi::SystemFont().pixelHeight);
    }
    // A pulldown below the box, not a popup at the pointer.
    if (const Fl_Menu_Item* chosen = items->pulldown(x, y, 0, 0)) {
        chosen->do_callback(nullptr);
    }
}

} // namespace kettrix::fltk
