// Texts of the emulated machine (ANSI bytes, Windows-1252) made fit for a UTF-8 terminal or file.
#pragma once

#include <string>
#include <string_view>

namespace kettrix::tool {

// Windows-1252 to UTF-8. The five bytes that code page leaves undefined become U+FFFD.
std::string AnsiToUtf8(std::string_view ansi);

// The number of characters of a UTF-8 text, for lining up columns.
std::size_t Utf8Length(std::string_view utf8);

} // namespace kettrix::tool
