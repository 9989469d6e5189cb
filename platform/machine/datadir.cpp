#include "platform/machine/datadir.h"

namespace kettrix::machine {

std::optional<std::filesystem::path> DataPath(std::string_view relative) {
    std::error_code ec;
    const auto binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    // KETTRIX_DATA_FROM_BIN: the data folder relative to the binaries' folder ("../share/kettrix").
    const auto path = (binary.parent_path() / KETTRIX_DATA_FROM_BIN / relative).lexically_normal();
    if (!std::filesystem::exists(path, ec)) {
        return std::nullopt;
    }
    return path;
}

} // namespace kettrix::machine
