// The original's scroll bar look on the toolkit's scroll bar behaviour.
#include "platform/backend/fltk/scrollbar.h"

#include <FL/fl_draw.H>

#include <algorithm>

namespace kettrix::fltk {
namespace {

const Fl_Color kFace = fl_rgb_color(192, 192, 192);
const Fl_Color kShadow = fl_rgb_color(128, 128, 128);
const Fl_Color kTrack = fl_rgb_color(192, 192, 192);

// A raised grey box with a black outline: arrow buttons and the thumb.
void RaisedBox(int x, int y, int w, int h) {
    // Later strokes overwrite earlier ones, so the order matters: outline, face, one-pixel light
    // edge at top and left, then a two-pixel shadow at bottom and right.
    fl_color(FL_BLACK);
    fl_rect(x, y, w, h);
    fl_color(kFace);
    fl_rectf(x + 1, y + 1, w - 2, h - 2);
    fl_color(FL_WHITE);
    fl_xyline(x + 1, y + 1, x + w - 3);
    fl_yxline(x + 1, y + 1, y + h - 3);
    fl_color(kShadow);
    fl_xyline(x + 1, y + h - 2, x + w - 2);
    fl_yxline(x + w - 2, y + 1, y + h - 2);
    fl_xyline(x + 2, y + h - 3, x + w - 3);
    fl_yxline(x + w - 3, y + 2, y + h - 3);
}

// A filled black triangle pointing the arrow's way, in the middle of a button of side s.
void Arrow(int x, int y, int s, int direction) { // 0 up, 1 down, 2 left, 3 right
    // A side of 16 gives half = 3: lines of 1, 3 and 5 pixels, tip first, each one step further
    // from the tip.
    const int half = std::max(2, (s - 1) / 4);
    const int cx = x + (s - 1) / 2, cy = y + (s - 1) / 2;
    fl_color(FL_BLACK);
    for (int i = 0; i < half; ++i) {
        switch (direction) {
        case 0:
            fl_xyline(cx - i, cy - half / 2 + i, cx + i);
            break;
        case 1:
            fl_xyline(cx - i, cy + half / 2 - i, cx + i);
            break;
        case 2:
            fl_yxline(cx - half / 2 + i, cy - i, cy + i);
            break;
        default:
            fl_yxline(cx + half / 2 - i, cy - i, cy + i);
            break;
        }
    }
}

} // namespace

void DrawScrollBar(int x, int y, int w, int h, bool horizontal, double fraction, bool thumb) {
    // The bar's thickness sets the side of both arrow buttons and the thumb, so all three stay
    // square.
    const int side = horizontal ? h : w;
    const int length = horizontal ? w : h;
    fl_color(kTrack);
    fl_rectf(x, y, w, h);
    fl_color(FL_BLACK);
    fl_rect(x, y, w, h);
    if (horizontal) {
        RaisedBox(x, y, side, side);
        RaisedBox(x + w - side, y, side, side);
        Arrow(x, y, side, 2);
        Arrow(x + w - side, y, side, 3);
    } else {
        RaisedBox(x, y, side, side);
        RaisedBox(x, y + h - side, side, side);
        Arrow(x, y, side, 0);
        Arrow(x, y + h - side, side, 1);
    }
    const int track = length - 2 * side;
    // A thumb that would fill the track or nearly so has no useful travel, so it is left out even
    // when the caller asks for one.
    if (!thumb || track < side + 2) {
        return;
    }
    // The thumb shares its outline with the arrow buttons at either end of its way.
    const int offset =
        side - 1 + static_cast<int>(std::clamp(fraction, 0.0, 1.0) * (track - side + 2) + 0.5);
    if (horizontal) {
        RaisedBox(x + offset, y, side, side);
    } else {
        RaisedBox(x, y + offset, side, side);
    }
}

double SquareThumb(const Fl_Scrollbar& bar) {
    const bool horizontal = bar.type() == FL_HORIZONTAL;
    const int side = horizontal ? bar.h() : bar.w();
    const int track = (horizontal ? bar.w() : bar.h()) - 2 * side;
    // The toolkit takes the thumb as a fraction of the track: 16 / 68 is about 0.24. The test also
    // keeps a zero or negative track out of the division.
    return track > side ? static_cast<double>(side) / track : 1.0;
}

ScrollBar::ScrollBar(int x, int y, int w, int h) : Fl_Scrollbar(x, y, w, h) {
}

void ScrollBar::Set(int first, int visible, int total) {
    // Never below zero, which the clamp below relies on. With 10 lines and 4 in view, last is 6
    // and a first of 9 becomes 6; when everything fits, the range is 0 to 0 and draw() shows no
    // thumb.
    const int last = std::max(0, total - visible);
    bounds(0, last);
    Fl_Valuator::value(std::clamp(first, 0, last));
    linesize(1);
    slider_size(SquareThumb(*this));
    redraw();
}

int ScrollBar::handle(int event) {
    // Measured again before the base class sees the event, since the bar may have been resized
    // after Set().
    slider_size(SquareThumb(*this));
    return Fl_Scrollbar::handle(event);
}

void ScrollBar::draw() {
    const bool scrolls = maximum() > minimum();
    // An empty range would divide by zero, so it counts as fraction 0.
    const double fraction = scrolls ? (value() - minimum()) / (maximum() - minimum()) : 0.0;
    DrawScrollBar(x(), y(), w(), h(), type() == FL_HORIZONTAL, fraction, scrolls);
}

} // namespace kettrix::fltk
