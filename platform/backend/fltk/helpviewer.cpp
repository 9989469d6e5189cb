// One help window for the process, reused by every call: its text is the help file's, in the
// dialog font on white, with the original's scroll bar.
#include "platform/backend/fltk/helpviewer.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/fltk/caption.h"
#include "platform/backend/fltk/look.h"
#include "platform/backend/fltk/scrollbar.h"
#include "platform/machine/machine.h"
#include "platform/window/cp1252.h"

namespace kettrix::fltk {
namespace {

// Reads a help file through the emulated machine's paths, converts it to UTF-8 and shows it in a
// single window. ShowHelp hands title and text to HelpWindow::Show, which passes the text to
// HelpText; there Wrap breaks it into the lines that draw() paints. The scroll position is kept
// only in the scroll bar's value, which keys, wheel and dragging change by way of ScrollTo. New
// text or a new size needs a fresh Layout before the bar is set, since the bar's range is the
// number of wrapped lines.
constexpr int kFontHeight = 13;
constexpr int kMargin = 6;
constexpr int kBarWidth = 17;

const user::FontSpec kHelpFont{"MS Sans Serif", kFontHeight, false};

// The text, broken into lines that fit the width: the file's own lines, wrapped at blanks
// where they are too wide.
std::vector<std::string> Wrap(const std::string& utf8, int width) {
    fl_font(FontOf(kHelpFont), kFontHeight);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With `<=`, an empty text still gives one empty line, and so does the end of a text that
    // closes with a newline: "a\n" becomes "a" and "".
    while (start <= utf8.size()) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string::npos) {
            end = utf8.size();
        }
        std::string line = utf8.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        while (fl_width(line.c_str()) > width) {
            std::size_t cut = line.size();
            // Steps back from blank to blank until the part before it fits. If ten characters fit,
            // "the quick brown fox" tries the blank at 15, then the one at 9, and leaves "brown
            // fox" for the next round. The test for `cut > 0` is needed: at 0, `cut - 1` would
            // wrap round and the search would start again from the end.
            do {
                cut = line.rfind(' ', cut - 1);
            } while (cut != std::string::npos && cut > 0 &&
                     fl_width(line.c_str(), static_cast<int>(cut)) > width);
            if (cut == std::string::npos || cut == 0) {
                break; // one word wider than the window: it is clipped
            }
            lines.push_back(line.substr(0, cut));
            // The blank at the break goes too, so the next line does not start with it.
            line.erase(0, cut + 1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Holds only a reference to the bar, which therefore has to be constructed before it and outlive
// it.
class HelpText : public Fl_Widget {
public:
    HelpText(int x, int y, int w, int h, ScrollBar& bar) : Fl_Widget(x, y, w, h), bar_(bar) {}

    void SetText(std::string utf8) {
        text_ = std::move(utf8);
        Layout();
        bar_.Set(0, Rows(), static_cast<int>(lines_.size()));
        redraw();
    }
    void Layout() { lines_ = Wrap(text_, w() - 2 * kMargin); }
    // Whole rows only: a height of 480 gives (480 - 12) / 13 = 36. At least 1, so that a tiny
    // window still has a page to scroll by.
    int Rows() const { return std::max(1, (h() - 2 * kMargin) / kFontHeight); }
    // Callers pass positions as they compute them, such as -1 for Up on the first line or the line
    // count for End. What draw() uses is the value read back from the bar.
    void ScrollTo(int first) {
        bar_.Set(first, Rows(), static_cast<int>(lines_.size()));
        redraw();
    }
    void resize(int x, int y, int w, int h) override {
        Fl_Widget::resize(x, y, w, h);
        Layout();
        // Wrapping at another width changes the number of lines, so the bar needs its range again.
        // The index of the first line is kept, not the words that stood there.
        ScrollTo(static_cast<int>(bar_.value()));
    }
    int handle(int event) override {
        const int first = static_cast<int>(bar_.value());
        switch (event) {
        case FL_MOUSEWHEEL:
            ScrollTo(first + 3 * Fl::event_dy());
            return 1;
        case FL_FOCUS:
        case FL_UNFOCUS:
            // Accepting the focus is what lets this widget receive keys.
            return 1;
        case FL_KEYBOARD:
            switch (Fl::event_key()) {
            case FL_Up:
                ScrollTo(first - 1);
                return 1;
            case FL_Down:
                ScrollTo(first + 1);
                return 1;
            case FL_Page_Up:
                ScrollTo(first - Rows());
                return 1;
            case FL_Page_Down:
                ScrollTo(first + Rows());
                return 1;
            case FL_Home:
                ScrollTo(0);
                return 1;
            case FL_End:
                ScrollTo(static_cast<int>(lines_.size()));
                return 1;
            default:
                return 0;
            }
        default:
            return 0;
        }
    }

protected:
    void draw() override {
        fl_color(FL_WHITE);
        fl_rectf(x(), y(), w(), h());
        fl_color(FL_BLACK);
        fl_rect(x(), y(), w(), h());
        // Keeps overlong words and the partial last row off the black frame.
        fl_push_clip(x() + 1, y() + 1, w() - 2, h() - 2);
        fl_font(FontOf(kHelpFont), kFontHeight);
        const int first = static_cast<int>(bar_.value());
        // One row more than Rows(), for the part of a line that still shows at the bottom.
        for (int row = 0; row <= Rows(); ++row) {
            const auto index = static_cast<std::size_t>(first + row);
            if (index >= lines_.size()) {
                break;
            }
            fl_draw(lines_[index].c_str(), x() + kMargin,
                    y() + kMargin + row * kFontHeight + kFontHeight - fl_descent());
        }
        fl_pop_clip();
    }

private:
    ScrollBar& bar_;
    std::string text_;
    std::vector<std::string> lines_;
};

class HelpWindow : public Fl_Double_Window {
public:
    HelpWindow()
        : Fl_Double_Window(720, 480), m_bar(720 - kBarWidth, 0, kBarWidth, 480),
          m_text(0, 0, 720 - kBarWidth + 1, 480, m_bar) {
        m_bar.type(FL_VERTICAL);
        // FLTK takes a plain function pointer, so the lambda captures nothing and gets the text
        // widget as user data.
        m_bar.callback(
            [](Fl_Widget* bar, void* text) {
                static_cast<HelpText*>(text)->ScrollTo(
                    static_cast<int>(static_cast<ScrollBar*>(bar)->value()));
            },
            &m_text);
        resizable(m_text);
        end();
    }

    void Show(const std::string& title, const std::string& utf8) {
        // label() keeps the pointer and does not copy, so the title has to live in a member.
        m_title = title;
        label(m_title.c_str());
        m_text.SetText(utf8);
        // A small screen takes it whole, its scroll bar too; a window manager fits its frame in.
        const bool tooLarge = !shown() && (w() > Fl::w() || h() > Fl::h());
        // Decided while the window is still hidden, so a later call keeps the size the user gave
        // it. On a 640 by 480 screen the width drops from 720 to 640, and resize() wraps the text
        // anew.
        if (tooLarge) {
            size(std::min(w(), Fl::w()), std::min(h(), Fl::h()));
        }
        show();
        if (tooLarge && WindowManagerRuns()) {
            FitIntoWorkArea(this);
        }
        Fl::focus(&m_text);
    }

    void resize(int x, int y, int w, int h) override {
        Fl_Double_Window::resize(x, y, w, h);
        m_bar.resize(w - kBarWidth, 0, kBarWidth, h);
        // One pixel wider than the room left, so text and bar share a column: at 720 the bar
        // starts at 703 and the text covers 0 to 703.
        m_text.resize(0, 0, w - kBarWidth + 1, h);
    }

private:
    ScrollBar m_bar;
    HelpText m_text;
    std::string m_title;
};

} // namespace

BOOL ShowHelp(std::string_view helpFile) {
    static HelpWindow* window = new HelpWindow; // lives as long as the display
    const std::string dosPath(helpFile);
    auto& current = machine::Current();
    const auto location = current.Locate(dosPath);
    int fd = -1;
    // Without a backslash find_last_of gives npos, and npos + 1 is 0, so the whole string is the
    // name.
    const std::string name = dosPath.substr(dosPath.find_last_of('\\') + 1);
    // Open runs only for a file that was located, and after a failure there is no descriptor to
    // close.
    if (location.error != machine::kNoError || location.isDirectory ||
        current.Open(location, O_RDONLY, 0, &fd) != machine::kNoError) {
        // The literals are UTF-8 already; only the name and the path come in Windows-1252.
        window->Show("Hilfe - " + cp1252::ToUtf8(name), "Die Hilfedatei\n" +
                                                            cp1252::ToUtf8(dosPath) +
                                                            "\nkann nicht geöffnet werden.");
        return FALSE;
    }
    std::string text;
    char block[4096];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
        text.append(block, static_cast<std::size_t>(got));
    }
    close(fd);
    window->Show("Hilfe - " + cp1252::ToUtf8(name), cp1252::ToUtf8(text));
    return TRUE;
}

} // namespace kettrix::fltk
