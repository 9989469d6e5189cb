// Finding a module's resources by number, and its strings in Windows-1252.
#include "platform/window/resource.h"

#include <algorithm>
#include <cstring>

#include "platform/window/cp1252.h"

namespace kettrix::res {
namespace {

// Finds resources by number in the tables of a module, where the instance handle is simply a
// pointer to that Module. Each lookup turns the handle back into the module, then searches the
// table of its kind from the front, so the first entry with an id wins. A null instance or an
// unknown id gives null, and LoadString turns that into 0.
template <typename T> const T* ById(std::span<const T> table, UINT id) {
    const auto it =
        std::find_if(table.begin(), table.end(), [id](const T& r) { return r.id == id; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace

const Module* ModuleOf(HINSTANCE hInstance) {
    return reinterpret_cast<const Module*>(hInstance);
}

const DialogTemplate* FindDialog(HINSTANCE hInstance, LPCSTR name) {
    const Module* module = ModuleOf(hInstance);
    // Only numbers carried in the pointer value are accepted; a real string name finds nothing.
    if (!module || !IS_INTRESOURCE(name)) {
        return nullptr;
    }
    return ById(module->dialogs, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
}

const MenuTemplate* FindMenu(HINSTANCE hInstance, UINT id) {
    const Module* module = ModuleOf(hInstance);
    return module ? ById(module->menus, id) : nullptr;
}

const Picture* FindIcon(HINSTANCE hInstance, UINT id) {
    const Module* module = ModuleOf(hInstance);
    return module ? ById(module->icons, id) : nullptr;
}

const Picture* FindBitmap(HINSTANCE hInstance, UINT id) {
    const Module* module = ModuleOf(hInstance);
    return module ? ById(module->bitmaps, id) : nullptr;
}

} // namespace kettrix::res

int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax) {
    using namespace kettrix;
    const res::Module* module = res::ModuleOf(hInstance);
    const res::StringEntry* entry = module ? res::ById(module->strings, uID) : nullptr;
    if (!entry || !lpBuffer || nBufferMax <= 0) {
        return 0;
    }
    const std::string text = cp1252::FromUtf8(entry->text);
    // Keeps one byte for the terminator: "HELLO" into a buffer of 4 becomes "HEL" and returns 3.
    // Cutting after the conversion to Windows-1252 never splits a character.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(nBufferMax - 1));
    std::memcpy(lpBuffer, text.data(), length);
    lpBuffer[length] = '\0';
    return static_cast<int>(length);
}
