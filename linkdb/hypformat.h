// The layout facts of HYPERLINK.HYP beyond the archive's own: its name, its one record class,
// and the sizes that bound what a file of a given length can hold.
#pragma once

#include "platform/win16.h"

namespace kettrix::linkdb::format {

constexpr char kFileName[] = "HYPERLINK.HYP";
// Written completely beside the file, then renamed over it.
constexpr char kNewFileName[] = "HYPERLIN.NEW";

constexpr char kRecordClassName[] = "CHyperLinkData";
constexpr UINT kRecordSchema = 0;

// Object number 1 is the record class, and the numbering ends at 0x7FFE.
constexpr WORD kMaxRecords = 32764;

constexpr DWORD kCountSize = 2;
constexpr DWORD kPositionSize = 2;
// The smallest record entry: tag, one-byte path length, state, two counts.
constexpr DWORD kMinRecordEntrySize = 2 + 1 + 1 + 2 * kCountSize;

} // namespace kettrix::linkdb::format
