// Window handles and the tree: creation, destruction, lookups.
#include "platform/window/windowtree.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/window/backend.h"
#include "platform/window/messages.h"
#include "platform/window/styles.h"

namespace kettrix::user {
namespace {

// Owns every window in a map keyed by handle value, while windows refer to each other by handle
// and resolve them through Find. Create links a window into its parent's children or the top-level
// list before sending WM_CREATE; Destroy takes it apart in the reverse direction, children first.
// The tree also remembers the active top-level window, which Activate sets and Destroy passes on.
struct Tree {
    std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevel; // creation order
    HWND active = nullptr;
    std::uintptr_t nextHandle = 0x10;
};

Tree& TheTree() {
    static Tree tree;
    return tree;
}

// Handles stay within 16 bits so that they fit a command's lParam, and are not reused soon.
HWND NewHandle(Tree& tree) {
    for (;;) {
        const std::uintptr_t value = tree.nextHandle;
        // Counts through 0x10 to 0xFFFF and then starts over; values still in use are skipped.
        tree.nextHandle = tree.nextHandle >= 0xFFFF ? 0x10 : tree.nextHandle + 1;
        if (!tree.windows.contains(value)) {
            return HandleFromValue<HWND>(value);
        }
    }
}

} // namespace

// Makes property names that differ only in case the same key in Window::props.
bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    return cp1252::CompareNoCase(a, b) < 0;
}

Window* Find(HWND hwnd) {
    const auto it = TheTree().windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == TheTree().windows.end() ? nullptr : it->second.get();
}

Window& Create(WindowClass cls, WNDPROC proc, LPCSTR text, DWORD style, int id, HWND parent,
               HWND owner, RECT rect) {
    Tree& tree = TheTree();
    auto window = std::make_unique<Window>();
    window->handle = NewHandle(tree);
    window->cls = cls;
    window->proc = proc;
    window->text = text ? text : "";
    window->style = style;
    window->id = id;
    window->parent = parent;
    window->owner = parent ? nullptr : owner;
    window->rect = rect;
    window->enabled = (style & WS_DISABLED) == 0;
    // The Window lives on the heap, so this reference stays valid when the pointer moves into the
    // map and when the map grows.
    Window& ref = *window;
    tree.windows.emplace(reinterpret_cast<std::uintptr_t>(ref.handle), std::move(window));
    if (Window* up = Find(parent)) {
        up->children.push_back(ref.handle);
    } else {
        tree.topLevel.push_back(ref.handle);
    }
    SendMessage(ref.handle, WM_CREATE, 0, 0);
    return ref;
}

void Destroy(HWND hwnd) {
    Window* window = Find(hwnd);
    // The flag stops a second run when a WM_DESTROY handler destroys the same window again.
    if (!window || window->destroying) {
        return;
    }
    window->destroying = true;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Walks a copy, because each child erases itself from the parent's list.
    for (const HWND child : std::vector<HWND>(window->children)) {
        Destroy(child);
    }
    if (window->IsTopLevel()) {
        Current().WindowDestroyed(*window);
    }
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    Tree& tree = TheTree();
    if (Window* up = Find(window->parent)) {
        std::erase(up->children, hwnd);
    }
    // Must precede the choice of the next active window, or the search could pick the window being
    // destroyed.
    std::erase(tree.topLevel, hwnd);
    if (tree.active == hwnd) {
        // As on the original, the owner takes over, else the window shown before.
        const Window* owner = Find(window->owner);
        tree.active = owner && owner->visible ? owner->handle : nullptr;
        // Newest first: the last created window that is visible and not Foreign.
        for (auto it = tree.topLevel.rbegin(); !tree.active && it != tree.topLevel.rend(); ++it) {
            if (Find(*it)->visible && Find(*it)->cls != WindowClass::Foreign) {
                tree.active = *it;
            }
        }
    }
    // Clears handles that would otherwise name a different window once the numbering wraps.
    for (auto& [value, other] : tree.windows) {
        if (other->lastActivePopup == hwnd) {
            other->lastActivePopup = nullptr;
        }
    }
    // Frees the Window; pointers and references to it end here.
    tree.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

std::vector<HWND> TopLevelWindows() {
    // Returns a copy, so callers may create or destroy windows while walking it.
    return TheTree().topLevel;
}

HWND ActiveWindow() {
    return Find(TheTree().active) ? TheTree().active : nullptr;
}

void Activate(Window& topLevel) {
    if (topLevel.cls == WindowClass::Foreign) {
        return;
    }
    TheTree().active = topLevel.handle;
    if (Window* owner = Find(topLevel.owner)) {
        owner->lastActivePopup = topLevel.handle;
    }
}

Window* TopLevelOf(Window& window) {
    Window* top = &window;
    while (Window* up = Find(top->parent)) {
        top = up;
    }
    return top;
}

bool AcceptsInput(Window& window) {
    // One disabled or hidden ancestor is enough to block input. Owners are not consulted.
    for (Window* w = &window; w; w = Find(w->parent)) {
        if (!w->enabled || !w->visible || w->destroying) {
            return false;
        }
    }
    return true;
}

} // namespace kettrix::user
