// Fuzz target: the backup journal's parser on any bytes; every entry it believes, written out as
// a line again, reads back as the same entry.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/backupjournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const kettrix::journal::Line& line : kettrix::journal::ParseJournal(bytes)) {
        std::string problem;
        if (line.entry && kettrix::journal::ParseLine(kettrix::journal::FormatLine(*line.entry),
                                                      &problem) != line.entry) {
            std::abort();
        }
    }
    return 0;
}
