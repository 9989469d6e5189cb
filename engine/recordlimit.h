// A HyperLink file holds at most 32,764 records (positions are 16-bit and the archive numbers
// the class and every record below 0x7FFF): a scan stops adding there and says so.
#pragma once

#include "linkdb/hyperlinklist.h"

constexpr int HYPERLINK_MAX_RECORDS = 32764;

// TRUE while another record fits.
inline BOOL RecordFits(const CHyperLinkList& list) {
    return list.m_arRecords.GetSize() < HYPERLINK_MAX_RECORDS;
}

// Remembered by the discovery scan when it met a module it had no room for; taking it clears it.
void NoteRecordLimit();
BOOL TakeRecordLimitNote();
