// The drive loop over C: to Z:.
#include "engine/drives.h"

#include <cstdio>

#include "fgutil/fgutil.h"

namespace {

constexpr int kFirstDrive = 2; // C:; A: and B: are never scanned
constexpr int kLastDrive = 25; // Z:
constexpr int kFixedDisk = 1;

} // namespace

BOOL ScanFixedDrives(const std::function<void()>& beforeDrive,
                     const std::function<BOOL(LPCSTR pszPattern)>& scanDrive) {
    for (int nDrive = kFirstDrive; nDrive <= kLastDrive; ++nDrive) {
        beforeDrive();
        if (GETDRIVETYPEEX(static_cast<int16_t>(nDrive)) != kFixedDisk) {
            continue;
        }
        char szPattern[8];
        std::snprintf(szPattern, sizeof szPattern, "%c:\\*.*", 'A' + nDrive);
        if (!scanDrive(szPattern)) {
            return FALSE;
        }
    }
    return TRUE;
}
