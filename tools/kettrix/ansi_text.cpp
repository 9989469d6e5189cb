// Windows-1252 texts for terminals and files, through the platform's code-page table.
#include "tools/kettrix/ansi_text.h"

#include <cstdint>

#include "platform/window/cp1252.h"

namespace kettrix::tool {

std::string AnsiToUtf8(std::string_view ansi) {
    return cp1252::ToUtf8(ansi, cp1252::Unassigned::Replace);
}

std::size_t Utf8Length(std::string_view utf8) {
    std::size_t length = 0;
    for (const char byte : utf8) {
        length += (static_cast<std::uint8_t>(byte) & 0xC0) != 0x80;
    }
    return length;
}

} // namespace kettrix::tool
