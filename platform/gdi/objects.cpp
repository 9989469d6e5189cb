// The table of drawing objects, and how a logical font and a resource picture are realised.
#include "platform/gdi/objects.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace kettrix::gdi {
namespace {

struct Table {
    std::unordered_map<std::uintptr_t, Object> objects;
    std::uintptr_t next = 0x100;
};

Table& TheTable() {
    static Table table;
    return table;
}

// The sizes the bitmap dialog font exists in: cell height and character height in pixels.
struct Strike {
    int cell;
    int character;
};
constexpr std::array<Strike, 3> kStrikes = {{{13, 11}, {16, 13}, {20, 16}}};

int StrikeFor(int lfHeight) {
    if (lfHeight == 0) {
        return kStrikes.front().cell;
    }
    int chosen = kStrikes.front().cell;
    for (const Strike& strike : kStrikes) {
        if ((lfHeight > 0 ? strike.cell : strike.character) <=
            (lfHeight > 0 ? lfHeight : -lfHeight)) {
            chosen = strike.cell;
        }
    }
    return chosen;
}

} // namespace

void* Add(Object object) {
    Table& table = TheTable();
    const std::uintptr_t value = table.next++;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<void*>(value);
}

Object* Lookup(const void* handle) {
    const auto it = TheTable().objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == TheTable().objects.end() ? nullptr : &it->second;
}

void Remove(const void* handle) {
    TheTable().objects.erase(reinterpret_cast<std::uintptr_t>(handle));
}

const user::FontSpec& SystemFont() {
    static const user::FontSpec system{"System", 16, true};
    return system;
}

// Two bitmap fonts stand in for every face: the System font in its one size, and MS Sans Serif
// in the strike nearest the height asked for.
user::FontSpec Realize(const LOGFONT& logFont) {
    if (std::strcmp(logFont.lfFaceName, "System") == 0) {
        return SystemFont();
    }
    return {"MS Sans Serif", StrikeFor(logFont.lfHeight), logFont.lfWeight >= 600};
}

const user::FontSpec& SpecOf(HFONT font) {
    if (const FontObject* object = Get<FontObject>(font)) {
        return object->face;
    }
    return Get<FontObject>(GetStockObject(SYSTEM_FONT))->face;
}

Image ImageOf(const res::Picture& picture) {
    Image image{picture.width, picture.height, {}};
    image.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const char* row = y < static_cast<int>(picture.rows.size()) ? picture.rows[y] : "";
        const std::size_t length = std::strlen(row);
        for (int x = 0; x < picture.width; ++x) {
            const char digit = static_cast<std::size_t>(x) < length ? row[x] : '.';
            const int index = digit >= '0' && digit <= '9'   ? digit - '0'
                              : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                                                             : -1;
            image.pixels.push_back(index < 0 ? 0u : 0xFF000000u | [&] {
                const COLORREF c = res::kPalette16[index];
                return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
                       (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
            }());
        }
    }
    return image;
}

} // namespace kettrix::gdi
