// Other programs' top-level windows through X11: the caption is the window's _NET_WM_NAME (or
// WM_NAME); raising and restoring go through the window manager.
#include "platform/backend/fltk/foreign.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <map>
#include <string>

#include "platform/user/window.h"
#include "platform/window/messages.h"
#include "platform/window/styles.h"

namespace kettrix::fltk {
namespace {

std::map<::Window, HWND>& Proxies() {
    static std::map<::Window, HWND> proxies;
    return proxies;
}

std::string NameOf(::Window xid) {
    const Atom netName = XInternAtom(fl_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(fl_display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(fl_display, xid, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return name;
    }
    char* plain = nullptr;
    if (XFetchName(fl_display, xid, &plain) && plain) {
        name = plain; // Latin-1 by the protocol
        XFree(plain);
        name = cp1252::ToUtf8(name);
    }
    return name;
}

bool IsMapped(::Window xid) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(fl_display, xid, &attributes) && attributes.map_state == IsViewable;
}

long StateOf(::Window xid) {
    const Atom wmState = XInternAtom(fl_display, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(fl_display, xid, wmState, 0, 2, False, wmState, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (count > 0) {
            state = *reinterpret_cast<long*>(data);
        }
        XFree(data);
    }
    return state;
}

// The first window below `parent`, `depth` levels down at most, that `matches`; each level's
// children are asked topmost first or in stacking order from the bottom, as `topmostFirst` says.
template <typename Match>
::Window SearchTree(::Window parent, int depth, bool topmostFirst, const Match& matches) {
    ::Window root = 0, up = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(fl_display, parent, &root, &up, &children, &count)) {
        return 0;
    }
    ::Window found = 0;
    for (unsigned int n = 0; n < count && !found; ++n) {
        const ::Window child = children[topmostFirst ? count - 1 - n : n];
        if (matches(child)) {
            found = child;
        } else if (depth > 0) {
            found = SearchTree(child, depth - 1, topmostFirst, matches);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

// Client windows carry WM_STATE; a window manager keeps them below its frames.
::Window Search(::Window parent, const std::string& caption, int depth) {
    return SearchTree(parent, depth, false, [&](::Window child) {
        const bool shown = StateOf(child) != WithdrawnState || IsMapped(child);
        return shown && !fl_find(child) && NameOf(child) == caption;
    });
}

void Activate(::Window xid) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = XInternAtom(fl_display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager-like tool: the user asked for it
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XRaiseWindow(fl_display, xid);
    XFlush(fl_display);
}

// The client window on top of the window manager's stacking order, or 0.
::Window Topmost() {
    const Atom stacking = XInternAtom(fl_display, "_NET_CLIENT_LIST_STACKING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window top = 0;
    if (XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), stacking, 0, 4096, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (count > 0) {
            top = static_cast<::Window>(reinterpret_cast<unsigned long*>(data)[count - 1]);
        }
        XFree(data);
    }
    return top;
}

// The window manager restacks on its own time; a raise returns once it has (or after a short
// while), so that a raise that follows is not overtaken, as the original's calls are not.
void AwaitTop(::Window xid) {
    for (int i = 0; i < 40 && Topmost() != xid; ++i) {
        usleep(5000);
    }
}

::Window XidOf(const user::Window& window) {
    return static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window.backendData));
}

HWND ProxyFor(::Window xid) {
    if (const auto it = Proxies().find(xid); it != Proxies().end() && user::Find(it->second)) {
        return it->second;
    }
    const std::string caption = cp1252::FromUtf8(NameOf(xid));
    user::Window& proxy = user::Create(user::WindowClass::Foreign, DefWindowProc, caption.c_str(),
                                       WS_POPUP | WS_VISIBLE, 0, nullptr, nullptr, RECT{});
    proxy.visible = true;
    proxy.iconic = StateOf(xid) == IconicState;
    proxy.backendData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(xid));
    Proxies()[xid] = proxy.handle;
    return proxy.handle;
}

// A shown client window that its program keeps above `owner`.
::Window SearchOwned(::Window parent, ::Window owner, int depth) {
    return SearchTree(parent, depth, true, [&](::Window child) {
        ::Window transientFor = 0;
        return XGetTransientForHint(fl_display, child, &transientFor) && transientFor == owner &&
               IsMapped(child);
    });
}

} // namespace

HWND FindForeign(std::string_view caption) {
    const ::Window xid = Search(RootWindow(fl_display, fl_screen), cp1252::ToUtf8(caption), 2);
    return xid ? ProxyFor(xid) : nullptr;
}

HWND ForeignPopupOf(const user::Window& window) {
    const ::Window popup = SearchOwned(RootWindow(fl_display, fl_screen), XidOf(window), 2);
    return popup ? ProxyFor(popup) : nullptr;
}

void ChangeForeign(user::Window& window, user::Change change) {
    const ::Window xid = XidOf(window);
    if (!IsMapped(xid) && StateOf(xid) != IconicState) {
        return; // gone meanwhile
    }
    const bool restore = change == user::Change::Visible && window.visible && !window.iconic;
    if (change == user::Change::Raise && StateOf(xid) == IconicState) {
        return; // a minimised window stays so until restored; a window manager would map it
    }
    if (change == user::Change::Raise || restore) {
        XMapRaised(fl_display, xid);
        Activate(xid);
        AwaitTop(xid);
    } else if (change == user::Change::Visible && window.iconic) {
        XIconifyWindow(fl_display, xid, fl_screen);
        XFlush(fl_display);
    }
}

bool IsForeignIconic(const user::Window& window) {
    return StateOf(XidOf(window)) == IconicState;
}

} // namespace kettrix::fltk
