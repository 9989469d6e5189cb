// The drive loop over C: to Z:.
#include "engine/drives.h"

#include <cstdio>

#include "engine/speed/folderfiles.h"
#include "fgutil/fgutil.h"
#include "platform/drivescan.h"

namespace {

// Goes over drive numbers 2 to 25 and hands the pattern of each local fixed disk to a callback,
// which can end the loop by returning FALSE. Disks that are set up as fixed but cannot be listed
// are kept apart in unread. WalkFixedDrives puts the folder files hook's begin and end notices
// around that loop.
constexpr int kFirstDrive = 2; // C:; A: and B: are never scanned
constexpr int kLastDrive = 25; // Z:
constexpr int kFixedDisk = 1;

// A drive set up as a fixed disk whose root cannot be listed now.
bool IsUnreadFixedDisk(int nDrive) {
    const kettrix::drivescan::DriveFacts drive = kettrix::drivescan::Drive(nDrive);
    return drive.bFixed &&
           (!drive.bStore ||
            !kettrix::drivescan::ListFolder(std::string(1, static_cast<char>('A' + nDrive)) + ":"));
}

} // namespace

BOOL ScanFixedDrives(const std::function<void()>& beforeDrive,
                     const std::function<BOOL(LPCSTR pszPattern)>& scanDrive, std::string& unread) {
    unread.clear();
    for (int nDrive = kFirstDrive; nDrive <= kLastDrive; ++nDrive) {
        beforeDrive();
        // Tested ahead of GETDRIVETYPEEX, so an unreadable disk is noted whatever type that call
        // reports for it.
        if (IsUnreadFixedDisk(nDrive)) {
            unread += static_cast<char>('A' + nDrive);
            continue;
        }
        if (GETDRIVETYPEEX(static_cast<int16_t>(nDrive)) != kFixedDisk) {
            continue;
        }
        // Drive 2 gives "C:\*.*", six characters and the terminator, which fits the eight bytes.
        char szPattern[8];
        std::snprintf(szPattern, sizeof szPattern, "%c:\\*.*", 'A' + nDrive);
        if (!scanDrive(szPattern)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL WalkFixedDrives(const CRunHost& host, const std::function<void()>& beforeDrive,
                     const std::function<BOOL(LPCSTR pszPattern)>& scanDrive, std::string& unread) {
    FolderFilesHook* const pHook = CurrentFolderFilesHook();
    if (pHook) {
        pHook->WalkBegins();
    }
    const BOOL bWhole = ScanFixedDrives(beforeDrive, scanDrive, unread);
    // A TRUE from the loop only means that no callback returned FALSE, so the cancel request is
    // asked for separately. Unread drives do not hold the notice back.
    if (pHook && bWhole && !host.CancelRequested()) {
        pHook->WalkEnded();
    }
    return bWhole;
}
