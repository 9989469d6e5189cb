// The backup journal in SAVE, read and rewritten whole: a new journal is written beside the old
// one, synced, and put in its place in one step, so that a reader meets either the old lines or
// the new ones. Only the one writer of the list changes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/backupjournal.h"
#include "platform/afx/afxwin.h"

namespace kettrix::journal {

// The size and CRC-32 of a file's bytes; no value when it cannot be read whole.
struct Digest {
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const Digest&) const = default;
};
std::optional<Digest> DigestFile(LPCSTR pszPath);

// The journal's lines; none when there is no journal; no value when it cannot be read.
std::optional<std::vector<Line>> ReadJournal(const CString& strSaveDir);
// Replaces the journal with these lines (their text as it stands, damaged ones included, so
// that nothing a person may still want to read is dropped). FALSE when it could not be written
// whole; the journal is then as it was.
BOOL WriteJournal(const CString& strSaveDir, const std::vector<Line>& lines);

// The backup strBackup (a path in SAVE) of the deleted module strOriginal, as a new line; an
// earlier backup of the same name that the copy moved to strEarlierMovedTo keeps its line under
// the new name. FALSE when the journal could not be written.
BOOL RecordBackup(const CString& strSaveDir, const CString& strOriginal, const CString& strBackup,
                  const CString& strEarlierMovedTo);

} // namespace kettrix::journal
