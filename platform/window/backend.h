// What a window system backend supplies: showing the window tree, input, time, text metrics.
// The platform library holds one backend; it is chosen when first needed (see Current()).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/handles.h"
#include "platform/window/windowtree.h"

namespace kettrix::user {

struct FontSpec {
    std::string face; // Windows-1252
    int pixelHeight;  // cell height in pixels
    bool bold;
};

struct FontMetrics {
    int height;
    int ascent;
    int descent;
    int internalLeading;
    int aveCharWidth;
    int maxCharWidth;
};

struct MessageBoxRequest {
    HWND owner;
    std::string text; // Windows-1252
    std::string caption;
    UINT type;
};

// What changed on a window, for the backend to show.
enum class Change {
    Text,
    Enabled,
    Visible,
    Font,
    Geometry,
    Raise,
    Items,
    Selection,
    Extent,
    Redraw,
    Focus
};

// A block of pixels drawn onto a window: 0x00RRGGBB, or fully transparent when alpha is 0.
struct PixelBlock {
    int x, y, width, height;
    const std::uint32_t* rgba; // 0xAARRGGBB, row-major
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string_view Name() const = 0;

    // The tree: a top-level window is complete (with its children) when shown.
    virtual void WindowCreated(Window&) {}
    virtual void WindowDestroyed(Window&) {}
    virtual void WindowChanged(Window&, Change) {}
    virtual void ListItemInserted(Window&, int /*index*/) {}

    // The queue: turn pending toolkit events into messages without blocking; wait for one.
    virtual void ProcessPendingEvents() = 0;
    virtual void WaitForEvents() = 0;
    virtual bool InputPending() = 0;
    virtual DWORD Ticks() = 0;

    virtual FontMetrics Metrics(const FontSpec&) = 0;
    virtual int TextWidth(const FontSpec&, std::string_view ansi) = 0;
    virtual SIZE ScreenSize() = 0;

    // A backend that answers message boxes itself (headless) returns the answer.
    virtual std::optional<int> AnswerMessageBox(const MessageBoxRequest&) { return std::nullopt; }
    virtual void Beep(UINT) {}
    virtual bool IsIconic(Window& window) { return window.iconic; }
    // Drawing during WM_PAINT or through a window's device context.
    virtual void DrawPixels(Window&, const PixelBlock&) {}
    virtual void SetWaitCursor(bool) {}
    virtual BOOL OpenHelp(std::string_view /*helpFile*/) { return FALSE; }
    // Opens popup `popup` (0-based) of the window's menu bar for the keyboard, its first item
    // highlighted; returns once the user has chosen a command (posted as UM_MENU) or closed
    // the menu: the popup then shown when Escape closed it, else -1.
    virtual int OpenMenu(Window& /*topLevel*/, int /*popup*/) { return -1; }
    // Opens the system menu of a top-level window (its Close posts WM_CLOSE).
    virtual void OpenSystemMenu(Window& /*topLevel*/) {}
    // Shows the title of menu mode highlighted in the window's menu bar; -1: none.
    virtual void HighlightMenuTitle(Window& /*topLevel*/, int /*title*/) {}
    // A top-level window of another program with this caption, as a Foreign window.
    virtual HWND FindForeignWindow(std::string_view /*caption*/) { return nullptr; }
    // The pop-up that other program keeps above its window, or null.
    virtual HWND ForeignPopup(Window&) { return nullptr; }
};

// The backend in use; the first call chooses one: KETTRIX_BACKEND (fltk or headless), else
// fltk when DISPLAY is set, else headless. Backends live in their own shared libraries.
Backend& Current();
// The backend if one is in use already, else null: for calls that need no window system
// when no window exists (the cursor).
Backend* Chosen();
// Tests and tools choose explicitly, while no window exists; the previous backend is dropped.
void Install(std::unique_ptr<Backend> backend);

} // namespace kettrix::user
