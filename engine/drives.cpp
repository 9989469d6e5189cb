// The drive loop over C: to Z:.
#include "engine/drives.h"

#include <cstdio>

#include "engine/parallel/folderfiles.h"
#include "fgutil/fgutil.h"
#include "platform/machine/machine.h"

namespace {

constexpr int kFirstDrive = 2; // C:; A: and B: are never scanned
constexpr int kLastDrive = 25; // Z:
constexpr int kFixedDisk = 1;

// A drive set up as a fixed disk whose root cannot be listed now.
bool IsUnreadFixedDisk(int nDrive) {
    namespace machine = kettrix::machine;
    const machine::Machine& pc = machine::Current();
    const auto& drive = pc.drive(nDrive);
    if (!drive || drive->kind != machine::DriveKind::Fixed) {
        return false;
    }
    const auto root = pc.Parse(std::string(1, static_cast<char>('A' + nDrive)) + ":\\");
    return !pc.Store(nDrive) || !root || !pc.List(*root);
}

} // namespace

BOOL ScanFixedDrives(const std::function<void()>& beforeDrive,
                     const std::function<BOOL(LPCSTR pszPattern)>& scanDrive, std::string& unread) {
    unread.clear();
    for (int nDrive = kFirstDrive; nDrive <= kLastDrive; ++nDrive) {
        beforeDrive();
        if (IsUnreadFixedDisk(nDrive)) {
            unread += static_cast<char>('A' + nDrive);
            continue;
        }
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

BOOL WalkFixedDrives(const CRunHost& host, const std::function<void()>& beforeDrive,
                     const std::function<BOOL(LPCSTR pszPattern)>& scanDrive, std::string& unread) {
    FolderFilesHook* const pHook = CurrentFolderFilesHook();
    if (pHook) {
        pHook->WalkBegins();
    }
    const BOOL bWhole = ScanFixedDrives(beforeDrive, scanDrive, unread);
    if (pHook && bWhole && !host.CancelRequested()) {
        pHook->WalkEnded();
    }
    return bWhole;
}
