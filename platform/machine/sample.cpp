// Where the sample tree is: with the program's data, so a build tree and an installation both
// carry their own.
#include "platform/machine/sample.h"

#include "platform/machine/datadir.h"

namespace kettrix::machine {

std::optional<std::filesystem::path> SampleDriveC() {
    auto sample = DataPath("sample/drive_c");
    std::error_code ec;
    if (sample && !std::filesystem::is_directory(*sample, ec)) {
        return std::nullopt;
    }
    return sample;
}

} // namespace kettrix::machine
