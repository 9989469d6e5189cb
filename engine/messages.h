// What the engine tells the user: a stop beep and a message box with the stop icon.
#pragma once

// Message 1: no work buffer could be had.
void ReportNoWorkBuffer();
// The list is full: modules beyond the last record position were not taken in.
void ReportRecordLimit();

class CFileException;

// Message 17: HYPERLINK.HYP could not be written, with the cause (the old file stays).
void ReportSaveFailed(const CFileException& error);
// Message 16: another Kettrix holds the list's lock; nothing was changed.
void ReportListBusy();
