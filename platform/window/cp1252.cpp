// Windows-1252 tables: the code points of 0x80-0x9F, and the collation weights of every byte.
#include "platform/window/cp1252.h"

#include <array>
#include <cstdint>

namespace kettrix::cp1252 {
namespace {

// 0x80-0x9F differ from Latin-1; the five unassigned bytes keep their C1 code points so that
// conversion round-trips.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Converts between Windows-1252 and UTF-8 and orders Windows-1252 strings. Both conversions pass
// through code points: ToUtf8 uses CodePoint and AppendUtf8, and FromUtf8 decodes a sequence and
// finds its byte with ByteFor. Only 0x80-0x9F needs the table, since elsewhere byte and code point
// are the same number. CompareNoCase works on the bytes directly, through the weights from
// WeightOf.
char32_t CodePoint(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

// Three bytes are enough, because the code points passed in stay below 0x10000. For example,
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Searches the table backwards: 0x20AC stands at index 0 and gives 0x80. The unassigned bytes are
// found there too, which makes them round-trip.
char ByteFor(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

// The base letter of each accented letter of 0xC0-0xFF ('\0' for the few that are no letters).
constexpr char kBaseLetters[] = "AAAAAAACEEEEIIII"   // C0-CF
                                "DNOOOOO\0OUUUUYTS"  // D0-DF
                                "AAAAAAACEEEEIIII"   // E0-EF
                                "DNOOOOO\0OUUUUYTY"; // F0-FF

struct Weight {
    std::uint16_t primary; // class and base letter
    std::uint8_t accent;   // 0 for the plain letter
};

Weight WeightOf(unsigned char byte) {
    char base = 0;
    std::uint8_t accent = 0;
    if (byte >= 'a' && byte <= 'z') {
        base = static_cast<char>(byte - 'a' + 'A');
    } else if (byte >= 'A' && byte <= 'Z') {
        base = static_cast<char>(byte);
    } else if (byte >= 0xC0) {
        base = kBaseLetters[byte - 0xC0];
        // The low five bits are the same for both cases of a letter, so 0xC4 and 0xE4 both get
        // accent 5. The values run from 1 to 32 and cannot meet the 0x40 used below.
        accent = static_cast<std::uint8_t>(1 + (byte & 0x1F));
    } else if (byte == 0x8A || byte == 0x9A) {
        base = 'S', accent = 0x40;
    } else if (byte == 0x8E || byte == 0x9E) {
        base = 'Z', accent = 0x40;
    } else if (byte == 0x9F) {
        base = 'Y', accent = 0x40;
    }
    if (base != 0) {
        // The offsets keep the classes apart: symbols end below 0x200, digits start at 0x230 and
        // letters at 0x341. 0xD7 and 0xF7 have no base letter and end up among the symbols.
        return {static_cast<std::uint16_t>(0x300 + base), accent};
    }
    if (byte >= '0' && byte <= '9') {
        return {static_cast<std::uint16_t>(0x200 + byte), 0};
    }
    return {static_cast<std::uint16_t>(0x100 + byte), 0};
}

} // namespace

std::string ToUtf8(std::string_view ansi, Unassigned unassigned) {
    std::string out;
    out.reserve(ansi.size());
    for (const char c : ansi) {
        const char32_t cp = CodePoint(static_cast<unsigned char>(c));
        // After the table lookup only the five unassigned bytes are still in this range.
        const bool isC1 = cp >= 0x80 && cp < 0xA0;
        AppendUtf8(out, isC1 && unassigned == Unassigned::Replace ? char32_t{0xFFFD} : cp);
    }
    return out;
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 1;
        // A stray continuation byte, or a sequence cut off by the end of the text, gives one '?'
        // and moves on by a single byte.
        if (length == 1 || i + length > utf8.size()) {
            out += lead < 0x80 ? static_cast<char>(lead) : '?';
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. C3 A4 gives 3, then 3 * 64 + 0x24 = 0xE4.
        char32_t cp = lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out += ByteFor(cp);
        i += length;
    }
    return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    // Two passes, as a collation does: letters first, then accents; case never counts.
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const Weight wa = WeightOf(static_cast<unsigned char>(a[i]));
            const Weight wb = WeightOf(static_cast<unsigned char>(b[i]));
            const int ka = pass == 0 ? wa.primary : wa.accent;
            const int kb = pass == 0 ? wb.primary : wb.accent;
            if (ka != kb) {
                return ka < kb ? -1 : 1;
            }
        }
        // Length decides before accents do, so "Bär" sorts before "Bars". The second pass
        // therefore sees only strings of equal length, and there "Bar" comes before "Bär" because
        // a plain letter has accent 0.
        if (pass == 0 && a.size() != b.size()) {
            return a.size() < b.size() ? -1 : 1;
        }
    }
    return 0;
}

} // namespace kettrix::cp1252
