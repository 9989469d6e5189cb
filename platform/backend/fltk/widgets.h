// The toolkit widgets that show the window tree: one per window, found through user_data.
#pragma once

#include <FL/Fl_Double_Window.H>

#include "platform/user/backend.h"

namespace kettrix::fltk {

HWND HandleOf(const Fl_Widget* widget);
user::Window* WindowOf(const Fl_Widget* widget);

// A top-level window: a dialog with its menu bar above the client area.
class DialogWindow : public Fl_Double_Window {
public:
    DialogWindow(user::Window& window, int menuHeight);
    int menuHeight() const { return menuHeight_; }
    // While a dialog draws, the pixels the program draws go there.
    static DialogWindow* Painting();

protected:
    void draw() override;

private:
    int menuHeight_;
};

// Builds the widgets of a dialog and its children; the window owns them.
DialogWindow* Build(user::Window& dialog);
// Shows one change of a window.
void Update(user::Window& window, user::Change change);
void InsertItem(user::Window& listBox, int index);

} // namespace kettrix::fltk
