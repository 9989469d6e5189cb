// What the engine tells the user: a message with the stop icon.
#pragma once

#include "engine/runhost.h"

// Message 1: no work buffer could be had.
void ReportNoWorkBuffer(CRunHost& host);
// The list is full: modules beyond the last record position were not taken in.
void ReportRecordLimit(CRunHost& host);
// Message 17: HYPERLINK.HYP could not be written, with the cause; the old file stays.
void ReportSaveFailed(CRunHost& host, const CFileException& error);
