// Windows-1252 to UTF-8 by table: the bytes 0x80 to 0x9F are not the Latin-1 control codes.
#include "tools/kettrix/ansi_text.h"

#include <array>
#include <cstdint>

namespace kettrix::tool {
namespace {

constexpr char32_t kUndefined = 0xFFFD;

// The characters of 0x80 to 0x9F; from 0xA0 on the code page agrees with Unicode.
constexpr std::array<char32_t, 32> kCharacters80To9F = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (const char byte : ansi) {
        const auto value = static_cast<std::uint8_t>(byte);
        AppendUtf8(out,
                   value >= 0x80 && value < 0xA0 ? kCharacters80To9F[value - 0x80] : char32_t{value});
    }
    return out;
}

std::size_t Utf8Length(std::string_view utf8) {
    std::size_t length = 0;
    for (const char byte : utf8) {
        length += (static_cast<std::uint8_t>(byte) & 0xC0) != 0x80;
    }
    return length;
}

} // namespace kettrix::tool
