// The drive's kind and the host folder's permissions, as the deletion and the restore meet them.
#include "tools/kettrix/changeable_folder.h"

#include <unistd.h>

#include "platform/machine/machine.h"

namespace kettrix::tool {

// Checks the path, then its drive, then the parent folder, and returns the first obstacle met. The
// order matters: each check uses what the one before has established, such as a drive that exists
// before its configuration is read. Nothing is written to find out, so the answer holds only for
// the moment of asking.
std::optional<std::string> WhyFolderUnchangeable(const std::string& dosPath) {
    const machine::Machine& pc = machine::Current();
    const auto path = pc.Parse(dosPath);
    if (!path || path->IsRoot()) {
        return "not a file's path: " + dosPath;
    }
    const std::string drive = std::string(1, static_cast<char>('A' + path->drive)) + ":";
    const auto& config = pc.drive(path->drive);
    if (!config) {
        return "drive " + drive + " is not on the machine";
    }
    if (config->image) {
        return "drive " + drive + " is a read-only disk image";
    }
    const machine::Location folder = pc.Locate(path->Parent());
    if (folder.error != machine::kNoError || !folder.exists || !folder.isDirectory) {
        return "folder " + path->Parent().ToString() + " does not exist";
    }
    if (folder.store && folder.store->ReadOnly()) {
        return "drive " + drive + " is read-only";
    }
    // On the host, creating or deleting a name needs write and search permission on the folder;
    // the file's own permissions do not count.
    if (access(folder.Host().c_str(), W_OK | X_OK) != 0) {
        return "folder " + path->Parent().ToString() + " is read-only";
    }
    return std::nullopt;
}

} // namespace kettrix::tool
