// What the engine tells the user: a stop beep and a message box with the stop icon.
#pragma once

// Message 1: no work buffer could be had.
void ReportNoWorkBuffer();
// The list is full: modules beyond the last record position were not taken in.
void ReportRecordLimit();
