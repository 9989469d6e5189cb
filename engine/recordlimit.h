// A scan stops adding records where HYPERLINK.HYP can hold no more, and says so.
#pragma once

#include "linkdb/hyperlinklist.h"
#include "linkdb/hypformat.h"

constexpr int HYPERLINK_MAX_RECORDS = kettrix::linkdb::format::kMaxRecords;

// TRUE while another record fits.
inline BOOL RecordFits(const CHyperLinkList& list) {
    return list.m_arRecords.GetSize() < HYPERLINK_MAX_RECORDS;
}
