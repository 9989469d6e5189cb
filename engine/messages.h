// What the engine tells the user: a message with the stop icon.
#pragma once

#include "engine/runhost.h"

// Message 1: no work buffer could be had.
void ReportNoWorkBuffer(CRunHost& host);
// The list is full: modules beyond the last record position were not taken in.
void ReportRecordLimit(CRunHost& host);
// Message 17: HYPERLINK.HYP could not be written, with the cause; the old file stays.
void ReportSaveFailed(CRunHost& host, const CFileException& error);

// Why HYPERLINK.HYP could not be saved or loaded, in the words of each who tells it: message 17
// of the program names the cause by its string; the command-line tool says it in English.
struct CListFileCause {
    UINT nStringID;    // the cause message 17 names
    LPCSTR pszSaving;  // the tool's words for a failed save
    LPCSTR pszLoading; // the tool's words for a failed load
};
// The cause of error: the DOS error where it tells more (a link, a write-protected disk), else
// the exception's cause.
const CListFileCause& ListFileCauseOf(const CFileException& error);
