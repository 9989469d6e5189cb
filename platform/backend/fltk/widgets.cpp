// Widgets for the window classes: dialogs with menus, statics, black frames, icons, push
// buttons and list boxes; user actions become input messages for the window system.
#include "platform/backend/fltk/widgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/backend/fltk/caption.h"
#include "platform/backend/fltk/look.h"
#include "platform/backend/fltk/scrollbar.h"
#include "platform/gdi/objects.h"
#include "platform/user/look.h"
#include "platform/user/window.h"
#include "platform/window/input.h"
#include "platform/window/styles.h"

namespace kettrix::fltk {
namespace {

constexpr int kMenuHeight = 20;
constexpr int kModalFrame = 4; // black, two of the frame colour, black
DialogWindow* g_painting = nullptr;

void Bind(Fl_Widget* widget, user::Window& window) {
    widget->user_data(reinterpret_cast<void*>(window.handle));
    window.backendData = widget;
}

Fl_Widget* WidgetOf(const user::Window& window) {
    return static_cast<Fl_Widget*>(window.backendData);
}

void ApplyFont(Fl_Widget* widget, const user::Window& window);

// Statics and buttons show '&' as the underlined next letter, as the original does.
template <class Base> class Labelled : public Base {
public:
    Labelled(int x, int y, int w, int h) : Base(x, y, w, h) {
        this->set_flag(Fl_Widget::SHORTCUT_LABEL);
    }
};

// A static draws its text from its very edge, as the original does; the toolkit would keep
// three pixels free on either side.
class TextBox : public Labelled<Fl_Box> {
public:
    using Labelled<Fl_Box>::Labelled;
    void ShowAmpersands() { clear_flag(SHORTCUT_LABEL); }
    void draw() override { draw_label(x(), y(), w(), h(), align()); }
};

class FrameBox : public Fl_Box {
public:
    using Fl_Box::Fl_Box;
    void draw() override {
        fl_color(FL_BLACK);
        fl_rect(x(), y(), w(), h());
    }
};

class IconBox : public Fl_Box {
public:
    using Fl_Box::Fl_Box;
    void draw() override {
        const user::Window* window = WindowOf(this);
        const gdi::IconObject* icon = window ? gdi::Get<gdi::IconObject>(window->icon) : nullptr;
        if (!icon) {
            return;
        }
        const std::vector<uchar> rgba =
            RgbaOf(icon->image.pixels.data(), icon->image.pixels.size());
        Fl_RGB_Image(rgba.data(), icon->image.width, icon->image.height, 4).draw(x(), y());
    }
};

// Whether the window has the keyboard focus of the active window.
bool HasFocus(const Fl_Widget* widget) {
    const HWND handle = HandleOf(widget);
    return handle && ::GetFocus() == handle;
}

// Dotted, in the inverse of what it frames: black on grey and white, light yellow on navy.
void FocusRect(int x, int y, int w, int h, bool onSelection = false) {
    fl_color(onSelection ? fl_rgb_color(255, 255, 127) : FL_BLACK);
    fl_line_style(FL_DOT);
    fl_rect(x, y, w, h);
    fl_line_style(FL_SOLID);
}

// A push button: the focused one, else the default one while no push button has the focus,
// wears the thick border; the focused one a dotted frame around its text.
class PushButton : public Labelled<Fl_Button> {
public:
    PushButton(int x, int y, int w, int h, bool isDefault)
        : Labelled<Fl_Button>(x, y, w, h), isDefault_(isDefault) {}
    void draw() override {
        const bool focused = HasFocus(this);
        const user::Window* focus = user::Find(::GetFocus());
        const bool buttonFocused = focus && focus->cls == user::WindowClass::Button;
        const bool thick = focused || (isDefault_ && !buttonFocused);
        const user::Window* window = WindowOf(this);
        const bool down = value() || (window && window->pushed);
        draw_box(down ? ButtonDownBox() : (thick ? DefaultButtonBox() : ButtonBox()), color());
        const int shift = down ? 1 : 0;
        draw_label(x() + shift, y() + shift, w(), h());
        if (focused) {
            int lw = 0, lh = 0;
            measure_label(lw, lh);
            FocusRect(x() + (w() - lw) / 2 - 2 + shift, y() + (h() - lh) / 2 + shift, lw + 4, lh);
        }
    }

private:
    bool isDefault_;
};

class ListBox : public Fl_Hold_Browser {
public:
    ListBox(int x, int y, int w, int h) : Fl_Hold_Browser(x, y, w, h) {}
    int extent = 0;
    // The program sets how far the content scrolls sideways; the toolkit would measure it.
    int full_width() const override { return extent; }
    // Dragging measures the thumb: it must be the square one that is drawn.
    int handle(int event) override {
        scrollbar.slider_size(SquareThumb(scrollbar));
        hscrollbar.slider_size(SquareThumb(hscrollbar));
        const int before = position();
        const int handled = Fl_Hold_Browser::handle(event);
        // The keys move on from where the mouse scrolled to.
        const bool mouse =
            event == FL_PUSH || event == FL_DRAG || event == FL_RELEASE || event == FL_MOUSEWHEEL;
        if (user::Window* window = WindowOf(this); window && mouse && position() != before) {
            window->list.topIndex = std::max(0, topline() - 1);
        }
        return handled;
    }

protected:
    // The toolkit's bars stay for their behaviour; ours are drawn over them, sharing the
    // list's border as the original's do.
    void draw() override {
        Fl_Hold_Browser::draw();
        // Sunken, as the three-dimensional look draws a list: a grey and white line around
        // the black border, on the dialog.
        fl_color(fl_rgb_color(128, 128, 128));
        fl_xyline(x() - 1, y() - 1, x() + w() - 1);
        fl_yxline(x() - 1, y() - 1, y() + h() - 1);
        fl_color(FL_WHITE);
        fl_xyline(x() - 1, y() + h(), x() + w());
        fl_yxline(x() + w(), y() - 1, y() + h());
        const bool vertical = scrollbar.visible(), horizontal = hscrollbar.visible();
        if (vertical && horizontal) {
            fl_color(fl_rgb_color(192, 192, 192));
            fl_rectf(scrollbar.x(), hscrollbar.y(), scrollbar.w(), hscrollbar.h());
        }
        if (vertical) {
            DrawOver(scrollbar, scrollbar.x(), scrollbar.y() - 1, scrollbar.w() + 1,
                     scrollbar.h() + 2);
        }
        if (horizontal) {
            DrawOver(hscrollbar, hscrollbar.x() - 1, hscrollbar.y(), hscrollbar.w() + 2,
                     hscrollbar.h() + 1);
        }
        // Entered with no selection (empty too), the list shows its caret on the first row.
        if (HasFocus(this) && value() == 0) {
            int left = 0, top = 0, width = 0, height = 0;
            bbox(left, top, width, height);
            FocusRect(left, top, width, textsize() + 2);
        }
    }
    void item_draw(void* item, int x, int y, int w, int h) const override {
        Fl_Hold_Browser::item_draw(item, x, y, w, h);
        if (item_selected(item) && HasFocus(this)) {
            FocusRect(x - 2, y, w + 2, h, true);
        }
    }

private:
    static void DrawOver(const Fl_Scrollbar& bar, int x, int y, int w, int h) {
        const bool scrolls = bar.maximum() != bar.minimum();
        const double fraction =
            scrolls ? (bar.value() - bar.minimum()) / (bar.maximum() - bar.minimum()) : 0.0;
        DrawScrollBar(x, y, w, h, bar.type() == FL_HORIZONTAL, fraction, scrolls);
    }
};

void OnButton(Fl_Widget* widget, void*) {
    user::PostInput(HandleOf(widget), user::UM_CLICKED, 0, 0);
}

void OnList(Fl_Widget* widget, void*) {
    const auto* browser = static_cast<const ListBox*>(widget);
    const int index = browser->value() - 1;
    if (index < 0) {
        return;
    }
    const bool released = Fl::event() == FL_RELEASE || Fl::event() == FL_PUSH;
    user::PostInput(HandleOf(widget),
                    released && Fl::event_clicks() ? user::UM_DBLCLK : user::UM_SELECT,
                    static_cast<WPARAM>(index), 0);
}

void OnMenu(Fl_Widget* widget, void* command) {
    user::PostInput(HandleOf(widget->window()), user::UM_MENU,
                    static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(command)), 0);
}

// The close box is the system menu's Close; a window without a system menu has none to use.
void OnClose(Fl_Widget* widget, void*) {
    if (const user::Window* window = WindowOf(widget); window && (window->style & WS_SYSMENU)) {
        user::PostInput(window->handle, WM_CLOSE, 0, 0);
    }
}

std::string MenuPath(const char* popup, const char* text) {
    std::string path;
    for (const std::string& part : {cp1252::ToUtf8(cp1252::FromUtf8(popup)), std::string(text)}) {
        if (!path.empty()) {
            path += '/';
        }
        for (const char c : part) {
            if (c == '/' || c == '\\') {
                path += '\\';
            }
            path += c;
        }
    }
    return path;
}

Fl_Widget* BuildChild(user::Window& child, int left, int top) {
    const RECT& r = child.rect;
    const int x = r.left + left, y = r.top + top, w = r.right - r.left, h = r.bottom - r.top;
    Fl_Widget* widget = nullptr;
    switch (child.cls) {
    case user::WindowClass::Button: {
        const bool isDefault = (child.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        auto* button = new PushButton(x, y, w, h, isDefault);
        button->box(ButtonBox());
        button->down_box(ButtonDownBox());
        button->visible_focus(0);
        button->callback(OnButton);
        widget = button;
        break;
    }
    case user::WindowClass::ListBox: {
        auto* list = new ListBox(x, y, w, h);
        list->box(FL_BORDER_BOX);
        list->color(FL_WHITE);
        list->selection_color(fl_rgb_color(0, 0, 128));
        list->format_char(0);
        list->visible_focus(0); // the focus is ours and drawn by the list
        list->scrollbar_size(16);
        list->has_scrollbar(Fl_Browser_::BOTH);
        list->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
        list->callback(OnList);
        widget = list;
        break;
    }
    case user::WindowClass::Static:
    case user::WindowClass::Dialog:
    case user::WindowClass::Foreign:
        switch (child.style & SS_TYPEMASK) {
        case SS_BLACKFRAME:
            widget = new FrameBox(x, y, w, h);
            break;
        case SS_ICON:
            widget = new IconBox(x, y, w, h);
            break;
        default: {
            auto* text = new TextBox(x, y, w, h);
            text->box(FL_NO_BOX);
            if (child.style & SS_NOPREFIX) {
                text->ShowAmpersands();
            }
            const Fl_Align horizontal =
                (child.style & SS_TYPEMASK) == SS_CENTER ? FL_ALIGN_CENTER : FL_ALIGN_LEFT;
            // A static breaks its text at words and clips at its own rectangle, as the
            // original's do: a one-line static shows the words that fit on its first line.
            text->align(horizontal | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_CLIP |
                        FL_ALIGN_WRAP);
            widget = text;
        }
        }
        break;
    }
    Bind(widget, child);
    Update(child, user::Change::Text);
    Update(child, user::Change::Font);
    if (!child.visible) {
        widget->hide();
    }
    return widget;
}

void ApplyFont(Fl_Widget* widget, const user::Window& window) {
    const user::FontSpec& face = gdi::SpecOf(window.font);
    if (window.cls == user::WindowClass::ListBox) {
        auto* list = static_cast<ListBox*>(widget);
        list->textfont(FontOf(face));
        list->textsize(face.pixelHeight);
        return;
    }
    widget->labelfont(FontOf(face));
    widget->labelsize(face.pixelHeight);
    widget->labelcolor(ColorOf(user::Look().text));
}

// The icon the program shows for its minimised window becomes the window manager's icon.
void SetWindowIcon(DialogWindow* dialog, const user::Window& window) {
    const auto icon = reinterpret_cast<HICON>(SendMessage(window.handle, WM_QUERYDRAGICON, 0, 0));
    if (const gdi::IconObject* object = gdi::Get<gdi::IconObject>(icon)) {
        const std::vector<uchar> rgba =
            RgbaOf(object->image.pixels.data(), object->image.pixels.size());
        const Fl_RGB_Image image(rgba.data(), object->image.width, object->image.height, 4);
        dialog->icon(&image);
    }
}

// An owned window stays above its owner, as on the original: the toolkit's non-modal window
// is exactly that, and it names the toolkit's first window as the one to stay above (the
// window manager learns it before the window appears).
void KeepAboveOwner(DialogWindow* dialog, const user::Window& window) {
    const user::Window* owner = user::Find(window.owner);
    auto* ownerWidget = owner ? static_cast<Fl_Window*>(owner->backendData) : nullptr;
    if (ownerWidget && ownerWidget->shown()) {
        Fl::first_window(ownerWidget);
        dialog->set_non_modal();
    }
}

// Which window is active shows in our captions and in the focus of its controls (the focus
// border of a push button comes back when a message box closes): all of them change when one
// comes or goes.
void RedrawTopLevels() {
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
        if (dynamic_cast<DialogWindow*>(w)) {
            w->redraw();
        }
    }
}

void Resync(ListBox* list, const user::Window& window) {
    list->clear();
    for (const user::ListItem& item : window.list.items) {
        list->add(cp1252::ToUtf8(item.text).c_str());
    }
    list->value(window.list.curSel + 1);
    list->topline(window.list.topIndex + 1);
}

} // namespace

HWND HandleOf(const Fl_Widget* widget) {
    return widget ? reinterpret_cast<HWND>(widget->user_data()) : nullptr;
}

user::Window* WindowOf(const Fl_Widget* widget) {
    return user::Find(HandleOf(widget));
}

DialogWindow::DialogWindow(user::Window& window, int frame, int caption, int menuHeight)
    : Fl_Double_Window(0, 0, 1, 1), frame_(frame), caption_(caption), menuHeight_(menuHeight) {
    if (!(window.style & WS_CAPTION) || caption > 0) {
        clear_border(); // the toolkit asks the window manager for no decorations
    }
    Place(window.rect);
}

void DialogWindow::Place(const RECT& client) {
    const int width = client.right - client.left + 2 * frame_;
    const int height = client.bottom - client.top + clientY() + frame_;
    const int x = std::clamp(client.left - clientX(), 0, std::max(0, Fl::w() - width));
    const int y = std::clamp(client.top - clientY(), 0, std::max(0, Fl::h() - height));
    resize(x, y, width, height);
}

DialogWindow* DialogWindow::Painting() {
    return g_painting;
}

void DialogWindow::draw() {
    Fl_Double_Window::draw();
    if (frame_ == 1) {
        fl_color(FL_BLACK);
        fl_rect(0, 0, w(), h());
    } else if (frame_ > 0) {
        fl_color(FL_BLACK);
        fl_rect(0, 0, w(), h());
        fl_rect(frame_ - 1, frame_ - 1, w() - 2 * frame_ + 2, h() - 2 * frame_ + 2);
        fl_color(fl_rgb_color(0, 0, 128)); // the frame colour of an active dialog
        for (int i = 1; i < frame_ - 1; ++i) {
            fl_rect(i, i, w() - 2 * i, h() - 2 * i);
        }
    }
    if (const user::Window* window = WindowOf(this); window && caption_ > 0) {
        DrawCaption(frame_, frame_, w() - 2 * frame_,
                    {cp1252::ToUtf8(window->text), user::ActiveWindow() == window->handle,
                     (window->style & WS_SYSMENU) != 0, (window->style & WS_MINIMIZEBOX) != 0});
    }
    DialogWindow* previous = std::exchange(g_painting, this);
    SendMessage(HandleOf(this), WM_PAINT, 0, 0);
    g_painting = previous;
}

DialogWindow* Build(user::Window& dialog) {
    const res::MenuTemplate* menu = dialog.dialog.menu;
    // Without a window manager a captioned window gets its caption and border from us: the
    // modal frame or one black line.
    const bool drawnCaption = (dialog.style & WS_CAPTION) && !WindowManagerRuns();
    const bool modalFrame = (dialog.style & DS_MODALFRAME) != 0;
    const int frame = modalFrame && (drawnCaption || !(dialog.style & WS_CAPTION)) ? kModalFrame
                      : drawnCaption                                               ? 1
                                                                                   : 0;
    auto* window =
        new DialogWindow(dialog, frame, drawnCaption ? kCaptionHeight : 0, menu ? kMenuHeight : 0);
    // Where the window went on the screen is where the program finds it.
    dialog.rect = {window->x() + window->clientX(), window->y() + window->clientY(),
                   window->x() + window->clientX() + (dialog.rect.right - dialog.rect.left),
                   window->y() + window->clientY() + (dialog.rect.bottom - dialog.rect.top)};
    Bind(window, dialog);
    window->color(ColorOf(user::Look().background));
    window->callback(OnClose);
    window->begin();
    if (menu) {
        auto* bar = new MenuBar(window->frame(), window->frame() + window->caption(),
                                window->w() - 2 * window->frame(), kMenuHeight);
        window->menuBar = bar;
        bar->box(MenuFrameBox());
        bar->color(FL_WHITE);
        bar->down_box(FL_FLAT_BOX);
        bar->selection_color(fl_rgb_color(0, 0, 128));
        bar->textfont(FontOf(gdi::SystemFont()));
        bar->textsize(gdi::SystemFont().pixelHeight);
        for (const res::MenuItem& item : menu->items) {
            bar->add(MenuPath(item.popup, item.text).c_str(), 0, OnMenu,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(item.id)));
        }
    }
    for (const HWND child : dialog.children) {
        BuildChild(*user::Find(child), window->clientX(), window->clientY());
    }
    window->end();
    window->label(nullptr);
    Update(dialog, user::Change::Text);
    return window;
}

void Update(user::Window& window, user::Change change) {
    Fl_Widget* widget = WidgetOf(window);
    if (!widget) {
        return;
    }
    auto* dialog = window.IsTopLevel() ? static_cast<DialogWindow*>(widget) : nullptr;
    auto* list = window.cls == user::WindowClass::ListBox ? static_cast<ListBox*>(widget) : nullptr;
    switch (change) {
    case user::Change::Text:
        if (!list) {
            widget->copy_label(LabelText(window.text).c_str());
            widget->redraw();
        }
        break;
    case user::Change::Font:
        if (!dialog) {
            ApplyFont(widget, window);
            widget->redraw();
        }
        break;
    case user::Change::Visible:
        if (dialog) {
            if (!window.visible) {
                dialog->hide();
            } else if (window.iconic) {
                dialog->show();
                dialog->iconize();
            } else {
                const bool first = !dialog->shown();
                if (first) {
                    SetWindowIcon(dialog, window);
                    KeepAboveOwner(dialog, window);
                }
                dialog->show();
                if (first) {
                    AskWindowManagerFor(dialog, window.style);
                }
            }
            RedrawTopLevels();
        } else {
            window.visible ? widget->show() : widget->hide();
        }
        break;
    case user::Change::Geometry: {
        const RECT& r = window.rect;
        if (dialog) {
            dialog->Place(r);
        } else {
            const auto* parent = static_cast<DialogWindow*>(widget->window());
            widget->resize(r.left + parent->clientX(), r.top + parent->clientY(), r.right - r.left,
                           r.bottom - r.top);
        }
        break;
    }
    case user::Change::Raise:
        if (dialog && dialog->shown()) {
            dialog->show();
            RedrawTopLevels();
        }
        break;
    case user::Change::Items:
        if (list) {
            Resync(list, window);
        }
        break;
    case user::Change::Selection:
        if (list) {
            list->value(window.list.curSel + 1);
            list->topline(window.list.topIndex + 1);
        }
        break;
    case user::Change::Extent:
        if (list) {
            list->extent = window.list.horizontalExtent;
            const int range = std::max(0, list->extent - (list->w() - 2 - list->scrollbar_size()));
            list->hposition(std::min(list->hposition(), range)); // the toolkit does not clamp
            list->redraw();
        }
        break;
    case user::Change::Redraw:
        widget->redraw();
        break;
    case user::Change::Enabled:
        break; // no greying: the dispatch filter drops the input
    case user::Change::Focus:
        // The controls draw the focus; the default button's border moves with it.
        (widget->window() ? widget->window() : widget)->redraw();
        break;
    }
}

void MenuBar::draw() {
    // The toolkit frames the popups in the bar's box: the bar itself is flat.
    const Fl_Boxtype popupFrame = box();
    box(FL_FLAT_BOX);
    Fl_Menu_Bar::draw();
    box(popupFrame);
    fl_color(FL_BLACK); // the line between the menu bar and the client area
    fl_xyline(x(), y() + h() - 1, x() + w() - 1);
    // The titles sit where the toolkit's bar puts them: each as wide as its label and 16.
    int x = this->x() + 6;
    const Fl_Menu_Item* title = menu();
    for (int i = 0; title && title->text; ++i, title = title->next()) {
        const int width = title->measure(nullptr, this) + 16;
        if (i == highlighted) {
            fl_push_clip(this->x(), y(), w(), h() - 1);
            title->draw(x, y(), width, h() - 1, this, 1);
            fl_pop_clip();
        }
        x += width;
    }
}

namespace {

MenuBar* BarOf(const user::Window& window) {
    auto* dialog = static_cast<DialogWindow*>(WidgetOf(window));
    return dialog && dialog->shown() && dialog->menuBar && dialog->menuBar->menu() ? dialog->menuBar
                                                                                   : nullptr;
}

// The last key or click an open menu took: whether Escape closed it.
int g_menuInput = 0;

// A popup opened from the keyboard starts on its first item: the toolkit's Down does that.
void PressDown(void*) {
    if (Fl_Window* popup = Fl::grab()) {
        Fl::e_keysym = FL_Down;
        Fl::e_text = const_cast<char*>("");
        Fl::e_length = 0;
        Fl::handle(FL_KEYBOARD, popup);
    }
}

} // namespace

void NoteMenuInput(int event) {
    if (event == FL_KEYDOWN || event == FL_PUSH) {
        g_menuInput = event == FL_PUSH ? 0 : Fl::event_key();
    }
}

int OpenMenuOf(user::Window& window, int popup) {
    MenuBar* bar = BarOf(window);
    if (!bar) {
        return -1;
    }
    const Fl_Menu_Item* title = bar->menu();
    for (int i = 0; i < popup && title && title->text; ++i) {
        title = title->next();
    }
    if (!title || !title->text) {
        return -1;
    }
    g_menuInput = 0;
    Fl::add_timeout(0.0, PressDown);
    const Fl_Menu_Item* chosen =
        bar->menu()->pulldown(bar->x(), bar->y(), bar->w(), bar->h(), title, bar, nullptr, 1);
    Fl::remove_timeout(PressDown);
    bar->picked(chosen);
    return !chosen && g_menuInput == FL_Escape ? popup : -1;
}

void HighlightTitleOf(user::Window& window, int title) {
    if (MenuBar* bar = BarOf(window)) {
        bar->highlighted = title;
        bar->window()->redraw(); // the popup's title may have drawn below the bar
    }
}

void InsertItem(user::Window& listBox, int index) {
    if (auto* list = static_cast<ListBox*>(WidgetOf(listBox))) {
        list->insert(
            index + 1,
            cp1252::ToUtf8(listBox.list.items[static_cast<std::size_t>(index)].text).c_str());
        list->value(listBox.list.curSel + 1);
    }
}

bool OpenSystemMenuOf(user::Window& window) {
    auto* dialog = static_cast<DialogWindow*>(WidgetOf(window));
    if (!dialog || !dialog->shown() || dialog->caption() == 0) {
        return false;
    }
    dialog->make_current(); // the toolkit places menus in the current window's coordinates
    OpenSystemMenu(window, dialog->frame(), dialog->frame() + dialog->caption());
    return true;
}

} // namespace kettrix::fltk
