// Whole files for work spread over threads: the DOS path is mapped on the thread that owns the
// machine, and the bytes are read on any thread without touching the platform's state.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace kettrix::kernel {

// The host file behind a DOS path that names an existing file; no value otherwise.
std::optional<std::filesystem::path> HostFileForReading(LPCSTR dosPath);

// The whole file in one open and one read; false when it cannot be opened or read completely.
bool ReadWholeHostFile(const std::filesystem::path& host, std::vector<BYTE>& bytes);

} // namespace kettrix::kernel
