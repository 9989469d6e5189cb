// Where the sample tree is: found from the running binary, so a build tree and an installation
// both carry their own.
#include "platform/machine/sample.h"

namespace kettrix::machine {

std::optional<std::filesystem::path> SampleDriveC() {
    std::error_code ec;
    const auto binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    const auto sample = binary.parent_path().parent_path() / "share/kettrix/sample/drive_c";
    if (!std::filesystem::is_directory(sample, ec)) {
        return std::nullopt;
    }
    return sample;
}

} // namespace kettrix::machine
