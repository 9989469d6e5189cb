// Message 16: another Kettrix holds the lock of the list, so the program changes nothing.
#pragma once

void ReportListBusy();
