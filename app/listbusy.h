// Message 16: another Kettrix holds the lock of the list, so the program changes nothing; or
// the lock file cannot be used at all, which changes nothing either.
#pragma once

class CListLock;

void ReportListBusy(const CListLock& lock);
