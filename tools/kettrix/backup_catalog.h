// The backups in SAVE as the journal tells of them: each with its origin when a sound line of
// the journal names it and its bytes match, otherwise of unknown origin; every line that is no
// sound entry reported and skipped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/backupjournal.h"
#include "app/journalfile.h"

namespace kettrix::tool {

// What the original path holds now.
enum class OriginState { Free, Taken, SameBytes, Unknown };
const char* OriginStateName(OriginState state); // "free", "taken", "same", "unknown"
const char* OriginStateText(OriginState state); // "original path free", ...

struct Backup {
    std::string path;                    // in SAVE
    journal::Digest digest;              // of the file as it is
    std::optional<journal::Entry> entry; // none: origin unknown
    std::size_t journalLine = 0;         // the entry's line in the journal, from 0
    OriginState state = OriginState::Unknown;
};

struct Catalog {
    std::vector<Backup> backups; // in SAVE's directory order
    std::vector<journal::Line> lines;
};

// Reads SAVE and its journal; each skipped line and unreadable backup is told on standard
// error after "kettrix <command>: ". No value when SAVE's journal cannot be read.
std::optional<Catalog> ReadCatalog(const char* command);

// What a DOS path holds compared with bytes of this digest.
OriginState StateOf(const std::string& dosPath, const journal::Digest& digest);

} // namespace kettrix::tool
