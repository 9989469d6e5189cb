// The fltk backend: the window tree as real X11 windows, toolkit events as input messages,
// text measured in the dialog font, and a dispatch filter that makes disabled windows deaf.
#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/fltk/foreign.h"
#include "platform/backend/fltk/helpviewer.h"
#include "platform/backend/fltk/look.h"
#include "platform/backend/fltk/widgets.h"
#include "platform/user/msgbox.h"
#include "platform/window/cp1252.h"
#include "platform/window/input.h"

namespace kettrix::fltk {
namespace {

// Connects the window tree to FLTK in both directions. FltkBackend turns the tree's calls into
// widget, drawing and X11 work, while Dispatch, installed by its constructor, sees toolkit events
// before the widgets do. Dispatch drops user input for windows that may not take it, turns keys
// into posted Windows messages through KeyOf and CharacterOf, and leaves the remaining events to
// FLTK. A window's backendData ties the two sides together: it holds an Fl_Window for our own
// windows but an X window id for foreign ones, so the class is tested before it is cast.
bool IsUserInput(int event) {
    switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOUSEWHEEL:
    case FL_KEYDOWN:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_CLOSE:
        return true;
    default:
        return false;
    }
}

struct Key {
    UINT message;
    UINT code; // virtual key, or the Windows-1252 character of WM_SYSCHAR
};

// The keys the dialog manager, the menus and the framework act on; F1 only without Shift,
// Ctrl or Alt (the framework's help key). Alt with a letter is a character for the menus and
// the underlined letters.
std::optional<Key> KeyOf(int key) {
    // Shift is not part of the result, as Dispatch reads it again and hands it to PostKey beside
    // the key.
    const int state = Fl::event_state();
    switch (key) {
    case FL_Escape:
        return Key{WM_KEYDOWN, VK_ESCAPE};
    case FL_Enter:
    case FL_KP_Enter:
        return Key{WM_KEYDOWN, VK_RETURN};
    case FL_Tab:
        return Key{WM_KEYDOWN, VK_TAB};
    case FL_Up:
        return Key{WM_KEYDOWN, VK_UP};
    case FL_Down:
        return Key{WM_KEYDOWN, VK_DOWN};
    case FL_Left:
        return Key{WM_KEYDOWN, VK_LEFT};
    case FL_Right:
        return Key{WM_KEYDOWN, VK_RIGHT};
    case FL_Home:
        return Key{WM_KEYDOWN, VK_HOME};
    case FL_End:
        return Key{WM_KEYDOWN, VK_END};
    case FL_Page_Up:
        return Key{WM_KEYDOWN, VK_PRIOR};
    case FL_Page_Down:
        return Key{WM_KEYDOWN, VK_NEXT};
    case FL_F + 1:
        // An empty result is not the end of the key: Dispatch tries CharacterOf next and then
        // gives the event to FLTK.
        if (state & (FL_SHIFT | FL_CTRL | FL_ALT)) {
            return std::nullopt;
        }
        return Key{WM_KEYDOWN, VK_F1};
    case FL_F + 4:
        if (state & FL_ALT) {
            return Key{WM_SYSKEYDOWN, VK_F4};
        }
        return std::nullopt;
    case FL_F + 10:
        return Key{WM_SYSKEYDOWN, VK_F10};
    default:
        break;
    }
    // FLTK reports a letter key by its unshifted ASCII code, so Alt+D arrives here as 'd' and
    // becomes WM_SYSCHAR with 100. Keys from 0x7F up, Alt itself among them, are no characters and
    // fall through.
    if ((state & FL_ALT) && !(state & FL_CTRL) && key >= ' ' && key < 0x7F) {
        return Key{WM_SYSCHAR, static_cast<UINT>(key)};
    }
    return std::nullopt;
}

// Space is a key (push buttons act on it); other typed characters, with neither Alt nor Ctrl,
// are WM_CHAR in Windows-1252 (the list boxes search by them).
std::optional<Key> CharacterOf(int key) {
    if (Fl::event_state() & (FL_ALT | FL_CTRL)) {
        return std::nullopt;
    }
    if (key == ' ') {
        return Key{WM_KEYDOWN, VK_SPACE};
    }
    const std::string ansi = cp1252::FromUtf8(Fl::event_text());
    // Modifier keys type no text and give an empty string, and keys such as Backspace give a
    // control character; neither may become WM_CHAR.
    if (ansi.size() != 1 || static_cast<unsigned char>(ansi[0]) < ' ') {
        return std::nullopt;
    }
    // The cast to unsigned keeps the upper half of the code page positive: 'ä' is 0xE4 and must be
    // posted as 228, not as a sign-extended negative value.
    return Key{WM_CHAR, static_cast<unsigned char>(ansi[0])};
}

bool IsAlt(int key) {
    return key == FL_Alt_L || key == FL_Alt_R;
}

// Alt pressed and released with no other key between opens the menu bar, as on the original.
bool g_altAlone = false;

// Installed as FLTK's event dispatcher: returning 1 or 0 here ends the event, and only Fl::handle_
// passes it on to the widgets. The order of the steps matters: the grab test comes first, then the
// choice of the target, then the test for disabled windows.
int Dispatch(int event, Fl_Window* window) {
    if (Fl::grab()) {
        NoteMenuInput(event);
        return Fl::handle_(event, window); // an open menu takes every key and click
    }
    // Null for a toolkit window that has no window of the tree behind it; such a window skips the
    // redirection and translation below and gets plain FLTK handling.
    user::Window* target = WindowOf(window);
    const bool isKey = event == FL_KEYDOWN || event == FL_SHORTCUT || event == FL_KEYUP;
    // Keys are the active window's, wherever the pointer is (no window manager gives the
    // focus, so X sends them to the window under the pointer).
    if (user::Window* active = user::Find(user::ActiveWindow());
        target && isKey && active && active->visible) {
        target = active;
    }
    // Tested after the redirection, so a key is judged by the active window and a click by the
    // window it hit. Events outside IsUserInput, such as focus and show, still pass, since FLTK
    // needs them to keep its own state right.
    if (target && IsUserInput(event) && !user::AcceptsInput(*target)) {
        return 0;
    }
    if (target && isKey) {
        const int key = Fl::event_key();
        std::optional<Key> translated;
        if (event == FL_KEYUP) {
            // Alt down sets the flag, and another key going down clears it. Alt, F, Alt up
            // therefore posts WM_SYSCHAR for 'f' and no WM_SYSKEYUP, while Alt down and up alone
            // posts VK_MENU. The exchange clears the flag so that one press counts once.
            if (IsAlt(key) && std::exchange(g_altAlone, false)) {
                translated = Key{WM_SYSKEYUP, VK_MENU};
            } else if (key == ' ') {
                translated = Key{WM_KEYUP, VK_SPACE};
            }
        } else {
            g_altAlone = IsAlt(key);
            translated = KeyOf(key);
            // KeyOf goes first because Alt with Space must become WM_SYSCHAR, which CharacterOf
            // would reject.
            if (!translated) {
                translated = CharacterOf(key);
            }
        }
        if (translated) {
            const user::Window* top = user::TopLevelOf(*target);
            // The stored focus handle may belong to a window destroyed since, so it is looked up
            // before use; the top-level window takes the key otherwise.
            const HWND focus = user::Find(top->focus) ? top->focus : top->handle;
            user::PostKey(focus, translated->message, translated->code,
                          (Fl::event_state() & FL_SHIFT) != 0);
            return 1;
        }
    }
    return Fl::handle_(event, window);
}

// A predicate for XCheckIfEvent that answers through `found`. Because it returns False for each
// event, Xlib walks the whole queue and leaves it as it was.
Bool NoteInput(Display*, XEvent* event, XPointer found) {
    switch (event->type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        *reinterpret_cast<bool*>(found) = true;
        break;
    default:
        break;
    }
    return False; // nothing is removed
}

class FltkBackend final : public user::Backend {
public:
    FltkBackend() {
        // Must precede any use of a font: it sets FONTCONFIG_FILE, which fontconfig reads when it
        // initialises.
        SetUpFonts();
        fl_open_display();
        Fl::visual(FL_RGB);
        Fl_Window::default_xclass("kettrix");
        Fl::event_dispatch(Dispatch);
    }

    std::string_view Name() const override { return "fltk"; }

    void WindowCreated(user::Window& window) override { Build(window); }
    void WindowDestroyed(user::Window& window) override {
        if (window.cls == user::WindowClass::Foreign) {
            return;
        }
        auto* widget = static_cast<Fl_Window*>(window.backendData);
        // Cleared before hide(), so that code run while hiding finds no widget.
        window.backendData = nullptr;
        if (widget) {
            widget->hide();
            // FLTK deletes the widget later, from its event loop, because the destruction may come
            // from one of the widget's own callbacks.
            Fl::delete_widget(widget);
        }
    }
    void WindowChanged(user::Window& window, user::Change change) override {
        if (window.cls == user::WindowClass::Foreign) {
            ChangeForeign(window, change);
        } else {
            Update(window, change);
        }
    }
    void ListItemInserted(user::Window& window, int index) override { InsertItem(window, index); }

    // Dispatch runs inside these two calls. Fl::check() handles what is there and returns,
    // Fl::wait() blocks until something happens.
    void ProcessPendingEvents() override { Fl::check(); }
    void WaitForEvents() override { Fl::wait(); }
    bool InputPending() override {
        // Reads what the connection holds without blocking; an empty queue spares the scan.
        if (XEventsQueued(fl_display, QueuedAfterReading) == 0) {
            return false;
        }
        bool found = false;
        XEvent event;
        XCheckIfEvent(fl_display, &event, NoteInput, reinterpret_cast<XPointer>(&found));
        return found;
    }
    DWORD Ticks() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Milliseconds from a clock that setting the time does not move: 5 s and 250000000 ns give
        // 5250. The 32-bit result wraps after about 49.7 days, so compare ticks by unsigned
        // difference.
        return static_cast<DWORD>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
    }

    // Selects the font in FLTK's global drawing state and leaves it there, so drawing code has to
    // set its own font afterwards. The fourth value is the height beyond 11/13 of the pixel
    // height: for a 13 pixel face 13 high, 13 - 11 = 2. Adding 0.5 rounds the fractional widths.
    user::FontMetrics Metrics(const user::FontSpec& face) override {
        fl_font(FontOf(face), face.pixelHeight);
        const int height = fl_height();
        const int descent = fl_descent();
        const int average = static_cast<int>(fl_width('x') + 0.5);
        return {height,  height - descent,
                descent, height - face.pixelHeight * 11 / 13,
                average, static_cast<int>(fl_width('W') + 0.5)};
    }
    int TextWidth(const user::FontSpec& face, std::string_view ansi) override {
        fl_font(FontOf(face), face.pixelHeight);
        const std::string text = cp1252::ToUtf8(ansi);
        // The length is in UTF-8 bytes, which can exceed that of the ANSI text: 'ä' grows from one
        // byte to two.
        return static_cast<int>(fl_width(text.c_str(), static_cast<int>(text.size())) + 0.5);
    }
    SIZE ScreenSize() override { return {Fl::w(), Fl::h()}; }
    HWND FindForeignWindow(std::string_view caption) override { return FindForeign(caption); }
    HWND ForeignPopup(user::Window& window) override { return ForeignPopupOf(window); }
    BOOL OpenHelp(std::string_view helpFile) override { return ShowHelp(helpFile); }
    int OpenMenu(user::Window& window, int popup) override { return OpenMenuOf(window, popup); }
    void OpenSystemMenu(user::Window& window) override { OpenSystemMenuOf(window); }
    void HighlightMenuTitle(user::Window& window, int title) override {
        HighlightTitleOf(window, title);
    }

    void Beep(UINT type) override {
        fl_beep(type == MB_ICONQUESTION ? FL_BEEP_QUESTION : FL_BEEP_ERROR);
    }
    bool IsIconic(user::Window& window) override {
        if (window.cls == user::WindowClass::Foreign) {
            return IsForeignIconic(window);
        }
        auto* widget = static_cast<Fl_Window*>(window.backendData);
        // An iconified FLTK window keeps its X window, so shown() stays true while visible() turns
        // false; a hidden one has neither.
        return widget && widget->shown() && !widget->visible();
    }
    void DrawPixels(user::Window& window, const user::PixelBlock& block) override {
        DialogWindow* painting = DialogWindow::Painting();
        if (!painting || painting != window.backendData) {
            return; // only inside the window's WM_PAINT
        }
        // Fl_RGB_Image does not copy the pixels, so this vector has to outlive the draw call
        // below.
        const std::vector<uchar> rgba =
            RgbaOf(block.rgba, static_cast<std::size_t>(block.width) * block.height);
        // Block positions count from the client area, so its offset within the widget is added.
        // Four bytes a pixel make FLTK apply the alpha channel.
        Fl_RGB_Image(rgba.data(), block.width, block.height, 4)
            .draw(block.x + painting->clientX(), block.y + painting->clientY());
    }
    void SetWaitCursor(bool wait) override {
        for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
            w->cursor(wait ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
        }
    }
};

} // namespace
} // namespace kettrix::fltk

// C linkage keeps the exported name unmangled, so it can be looked up by name in the shared
// library. The call itself opens the display, through the constructor.
extern "C" __attribute__((visibility("default"))) kettrix::user::Backend* KettrixCreateBackend() {
    return new kettrix::fltk::FltkBackend();
}
