// The layout facts of HYPERLINK.HYP beyond the archive's own: its name, its one record class,
// and the sizes that bound what a file of a given length can hold.
#pragma once

#include "platform/afx.h"
#include "platform/win16.h"

namespace kettrix::linkdb::format {

constexpr char kFileName[] = "HYPERLINK.HYP";
// A save writes a new file beside the list under a name of this pattern that nothing else
// holds (a number in hexadecimal), and renames it over the list once it is complete.
constexpr char kNewFileFormat[] = "HYP%05X.NEW";
constexpr UINT kNewFileNumbers = 0x100000;
// The file whose lock makes one writer of the list at a time, across processes.
constexpr char kLockFileName[] = "HYPERLIN.LCK";

constexpr char kRecordClassName[] = "CHyperLinkData";
constexpr UINT kRecordSchema = 0;

// Object number 1 is the record class, and the numbering ends at 0x7FFE.
constexpr WORD kMaxRecords = 32764;

constexpr DWORD kCountSize = 2;
constexpr DWORD kPositionSize = 2;
// The smallest record entry: tag, one-byte path length, state, two counts.
constexpr DWORD kMinRecordEntrySize = 2 + 1 + 1 + 2 * kCountSize;

// Rejections of content the archive accepts but the program never writes, beyond the archive's
// own causes; each would make a later update misbehave.
enum ContentError : int {
    kBadState = CArchiveException::badSchema + 1, // a state outside 0 to 2
    kBadFreeSlot,   // a free slot that is not a removed record (state 2, no path, no links), or
                    // one listed twice
    kOneWayLink,    // a link recorded in the uses of one record but not the used-by of the other
    kDuplicatePath, // a path that an earlier record holds already
};

} // namespace kettrix::linkdb::format
