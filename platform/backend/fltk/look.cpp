// The original's look on FLTK: bitmap MS Sans Serif and System through its own fontconfig file,
// grey dialogs, bevelled black-bordered buttons.
#include "platform/backend/fltk/look.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstdlib>

#include "platform/machine/datadir.h"

namespace kettrix::fltk {
namespace {

constexpr Fl_Font kRegular = FL_FREE_FONT;
constexpr Fl_Font kBold = FL_FREE_FONT + 1;
constexpr Fl_Font kSystem = FL_FREE_FONT + 2;
constexpr Fl_Boxtype kButton = FL_FREE_BOXTYPE;
constexpr Fl_Boxtype kButtonDown = static_cast<Fl_Boxtype>(FL_FREE_BOXTYPE + 1);
constexpr Fl_Boxtype kDefaultButton = static_cast<Fl_Boxtype>(FL_FREE_BOXTYPE + 2);
constexpr Fl_Boxtype kMenuFrame = static_cast<Fl_Boxtype>(FL_FREE_BOXTYPE + 3);

void Bevel(int x, int y, int w, int h, bool pressed, int border) {
    // The three-dimensional look leaves out the outline's corner pixels.
    fl_color(FL_BLACK);
    fl_xyline(x + 1, y, x + w - 2);
    fl_xyline(x + 1, y + h - 1, x + w - 2);
    fl_yxline(x, y + 1, y + h - 2);
    fl_yxline(x + w - 1, y + 1, y + h - 2);
    for (int i = 1; i < border; ++i) {
        fl_rect(x + i, y + i, w - 2 * i, h - 2 * i);
    }
    x += border, y += border, w -= 2 * border, h -= 2 * border;
    fl_color(fl_rgb_color(192, 192, 192));
    fl_rectf(x, y, w, h);
    if (pressed) {
        fl_color(fl_rgb_color(128, 128, 128));
        fl_xyline(x, y, x + w - 1);
        fl_yxline(x, y, y + h - 1);
        return;
    }
    fl_color(FL_WHITE);
    fl_xyline(x, y, x + w - 2);
    fl_yxline(x, y, y + h - 2);
    fl_color(fl_rgb_color(128, 128, 128));
    fl_xyline(x, y + h - 1, x + w - 1);
    fl_yxline(x + w - 1, y, y + h - 1);
    fl_xyline(x + 1, y + h - 2, x + w - 2);
    fl_yxline(x + w - 2, y + 1, y + h - 2);
}

void DrawButton(int x, int y, int w, int h, Fl_Color) {
    Bevel(x, y, w, h, false, 1);
}
void DrawButtonDown(int x, int y, int w, int h, Fl_Color) {
    Bevel(x, y, w, h, true, 1);
}
void DrawDefaultButton(int x, int y, int w, int h, Fl_Color) {
    Bevel(x, y, w, h, false, 2);
}

// White with a black line, the 16-colour palette's.
void DrawMenuFrame(int x, int y, int w, int h, Fl_Color) {
    fl_color(FL_WHITE);
    fl_rectf(x, y, w, h);
    fl_color(FL_BLACK);
    fl_rect(x, y, w, h);
}

} // namespace

void SetUpFonts() {
    // Debian's fontconfig rejects bitmap-only fonts: the program's own config (fonts.conf with
    // its data) adds the Wine font folder and accepts the two families it needs.
    if (const auto config = machine::DataPath("fonts.conf")) {
        setenv("FONTCONFIG_FILE", config->c_str(), 1);
    }
    // FLTK reads the first character as the style: ' ' plain, 'B' bold.
    Fl::set_font(kRegular, " MS Sans Serif");
    Fl::set_font(kBold, "BMS Sans Serif");
    Fl::set_font(kSystem, "BSystem");
    Fl::set_boxtype(kButton, DrawButton, 2, 2, 4, 4);
    Fl::set_boxtype(kButtonDown, DrawButtonDown, 2, 2, 4, 4);
    Fl::set_boxtype(kDefaultButton, DrawDefaultButton, 3, 3, 6, 6);
    Fl::set_boxtype(kMenuFrame, DrawMenuFrame, 1, 1, 2, 2);
}

Fl_Font FontOf(const user::FontSpec& face) {
    if (face.face == "System") {
        return kSystem;
    }
    return face.bold ? kBold : kRegular;
}

Fl_Color ColorOf(COLORREF color) {
    return fl_rgb_color(GetRValue(color), GetGValue(color), GetBValue(color));
}

Fl_Boxtype ButtonBox() {
    return kButton;
}
Fl_Boxtype ButtonDownBox() {
    return kButtonDown;
}
Fl_Boxtype DefaultButtonBox() {
    return kDefaultButton;
}
Fl_Boxtype MenuFrameBox() {
    return kMenuFrame;
}

std::vector<uchar> RgbaOf(const std::uint32_t* pixels, std::size_t count) {
    std::vector<uchar> rgba;
    rgba.reserve(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        rgba.insert(rgba.end(), {static_cast<uchar>(p >> 16), static_cast<uchar>(p >> 8),
                                 static_cast<uchar>(p), static_cast<uchar>(p >> 24)});
    }
    return rgba;
}

std::string LabelText(std::string_view ansi) {
    std::string out;
    for (const char c : cp1252::ToUtf8(ansi)) {
        out += c;
        if (c == '@') {
            out += '@';
        }
    }
    return out;
}

} // namespace kettrix::fltk
