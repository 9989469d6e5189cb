// A throw-away emulated PC for fuzz targets that go through files: one per process, headless.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/machine/machine.h"

namespace kettrix::fuzz {

inline std::filesystem::path& ScratchFolder() {
    static std::filesystem::path folder;
    return folder;
}

// Boots a fresh default machine in a temporary folder, removed when the process ends; returns
// the host file behind C:\KETTRIX\FUZZ.DLL, into which a target writes each input.
inline std::filesystem::path BootScratchMachine() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kettrix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    ScratchFolder() = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(ScratchFolder(), ec);
    });
    const std::filesystem::path prefix = std::filesystem::path(pattern) / "machine";
    machine::Boot(prefix);
    // Message pumps need a window system; no display is wanted here.
    setenv("KETTRIX_BACKEND", "headless", 1);
    return prefix / "drive_c" / "KETTRIX" / "FUZZ.DLL";
}

inline void WriteInput(const std::filesystem::path& host, const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(host.c_str(), "wb");
    if (!out) {
        std::abort();
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);
}

} // namespace kettrix::fuzz
