// Scroll bars as the original draws them: bevelled arrow buttons, a uniform light track and a
// square thumb, each outlined in black.
#pragma once

#include <FL/Fl_Scrollbar.H>

namespace kettrix::fltk {

// Draws a scroll bar over (x, y, w, h); `fraction` (0 to 1) places the thumb. Without room for
// a thumb (everything in view) only the arrows and the track are drawn.
void DrawScrollBar(int x, int y, int w, int h, bool horizontal, double fraction, bool thumb);

// The toolkit's scroll bar with a square thumb: the one place the toolkit measures the thumb
// (dragging) sees the same size that is drawn.
class ScrollBar : public Fl_Scrollbar {
public:
    ScrollBar(int x, int y, int w, int h);
    // First line in view, lines in view, lines in all.
    void Set(int first, int visible, int total);
    int handle(int event) override;

protected:
    void draw() override;
};

// The thumb length the toolkit must assume for a scroll bar of this size to drag a square.
double SquareThumb(const Fl_Scrollbar& bar);

} // namespace kettrix::fltk
