// The drawing objects behind the handles, for the platform's own use.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/backend.h"
#include "platform/window/resource.h"

namespace kettrix::gdi {

struct FontObject {
    LOGFONT logFont;
    user::FontSpec face;
};

// 0xAARRGGBB pixels, rows top to bottom; alpha 0 is transparent (icons only).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct BitmapObject {
    Image image;
};

struct IconObject {
    Image image;
};

struct DcObject {
    HWND window = nullptr; // null: a memory context
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr; // memory contexts: the selected bitmap
};

using Object = std::variant<FontObject, BitmapObject, IconObject, DcObject>;

void* Add(Object object);
Object* Lookup(const void* handle);
template <typename T> T* Get(const void* handle) {
    Object* object = Lookup(handle);
    return object ? std::get_if<T>(object) : nullptr;
}
void Remove(const void* handle);

// The face and pixel size the backend draws a logical font with.
user::FontSpec Realize(const LOGFONT& logFont);
// The bold proportional System font of captions, menus and message boxes.
const user::FontSpec& SystemFont();
const user::FontSpec& SpecOf(HFONT font); // the system font for null
Image ImageOf(const res::Picture& picture);

} // namespace kettrix::gdi
