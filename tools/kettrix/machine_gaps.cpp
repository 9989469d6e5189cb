// Warnings for the parts of machine.ini that point at nothing.
#include "tools/kettrix/machine_gaps.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/machine/machine.h"

namespace kettrix::tool {
namespace {

// Drives whose host folder is not there: the scan cannot see them.
void WarnMissingFolders(const char* command) {
    const auto& current = machine::Current();
    // The index is the drive letter counted from A, so 0 is A: and 25 is Z:.
    for (int i = 0; i < 26; ++i) {
        const auto& drive = current.config().drives[static_cast<std::size_t>(i)];
        // Passed over are letters without a configured drive, drives backed by a disk image, which
        // need no folder, and drives whose root was found.
        if (!drive || drive->image || current.DriveRoot(i)) {
            continue;
        }
        std::error_code ec;
        // This test only chooses the wording. With the error code passed in, a failed lookup does
        // not throw but counts as no file, and the second warning is printed.
        if (std::filesystem::is_regular_file(drive->host, ec)) {
            std::fprintf(stderr,
                         "kettrix %s: warning: drive %c: %s is a file; for a disk image write "
                         "image:FILE; the drive is skipped\n",
                         command, 'A' + i, drive->host.c_str());
        } else {
            std::fprintf(stderr, "kettrix %s: warning: drive %c: has no folder %s; it is skipped\n",
                         command, 'A' + i, drive->host.c_str());
        }
    }
}

void WarnMissingDirectory(const char* command, const char* key, const std::string& dosPath) {
    const machine::Location at = machine::Current().Locate(dosPath);
    // The key is printed twice, as the kind of directory and as the setting to correct: "windows"
    // gives "the windows directory ... (windows = in machine.ini)".
    if (!at.exists || !at.isDirectory) {
        std::fprintf(stderr,
                     "kettrix %s: warning: the %s directory %s (%s = in machine.ini) is not on "
                     "the machine\n",
                     command, key, dosPath.c_str(), key);
    }
}

} // namespace

void WarnMachineGaps(const char* command, bool withProgram) {
    WarnMissingFolders(command);
    const auto& config = machine::Current().config();
    WarnMissingDirectory(command, "windows", config.windowsDir);
    WarnMissingDirectory(command, "system", config.systemDir);
    if (withProgram) {
        const std::string& program = config.program;
        // Cuts after the last backslash, so C:\KETT\PROG.EXE is checked as C:\KETT\. Without one,
        // npos + 1 wraps to 0 and the path checked is empty.
        WarnMissingDirectory(command, "program", program.substr(0, program.rfind('\\') + 1));
    }
}

} // namespace kettrix::tool
