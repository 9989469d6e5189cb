// The toolkit widgets that show the window tree: one per window, found through user_data.
#pragma once

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>

#include "platform/window/backend.h"

namespace kettrix::fltk {

HWND HandleOf(const Fl_Widget* widget);
user::Window* WindowOf(const Fl_Widget* widget);

// The menu bar shows the title of menu mode highlighted while no popup is open.
class MenuBar : public Fl_Menu_Bar {
public:
    using Fl_Menu_Bar::Fl_Menu_Bar;
    int highlighted = -1;

protected:
    void draw() override;
};

// A top-level window: a dialog with its menu bar above the client area. A window without a
// caption gets no title bar from the window manager; with a modal frame, we draw the frame.
// With no window manager we draw the caption and the frame of a captioned window too.
class DialogWindow : public Fl_Double_Window {
public:
    DialogWindow(user::Window& window, int frame, int caption, int menuHeight);
    // Where the client area starts inside the toolkit window.
    int clientX() const { return frame_; }
    int clientY() const { return frame_ + caption_ + menuHeight_; }
    int frame() const { return frame_; }
    int caption() const { return caption_; }
    int menuHeight() const { return menuHeight_; }
    // Puts the client area at `client` (screen), the whole window kept on the screen.
    void Place(const RECT& client);
    MenuBar* menuBar = nullptr;
    // While a dialog draws, the pixels the program draws go there.
    static DialogWindow* Painting();

protected:
    void draw() override;

private:
    int frame_;
    int caption_;
    int menuHeight_;
};

// Builds the widgets of a dialog and its children; the window owns them.
DialogWindow* Build(user::Window& dialog);
// Shows one change of a window.
void Update(user::Window& window, user::Change change);
void InsertItem(user::Window& listBox, int index);
// Opens a popup of the window's menu bar, its first item highlighted, and waits until the user
// chose or closed it: the popup closed by Escape, else -1.
int OpenMenuOf(user::Window& window, int popup);
// Every event an open menu takes passes here first.
void NoteMenuInput(int event);
void HighlightTitleOf(user::Window& window, int title);
// The system menu of a window whose caption we draw; false when a window manager has it.
bool OpenSystemMenuOf(user::Window& window);

} // namespace kettrix::fltk
