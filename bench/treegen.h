// Synthetic Windows trees for the benchmarks: thousands of NE modules with imports and embedded
// library names among many other files, the same tree for the same seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kettrix::bench {

struct TreeShape {
    std::size_t modules = 1000;
    std::uint32_t seed = 1;
    std::size_t otherFilesPerModule = 4; // texts, INI files, bitmaps, DOS programs, ...
    std::size_t moduleDataBytes = 20000; // average segment data of one module
};

struct TreeSummary {
    std::size_t modules = 0;
    std::size_t otherFiles = 0;
    std::size_t directories = 0;
    std::uint64_t moduleBytes = 0;
    std::vector<std::filesystem::path> moduleFiles; // host paths
};

// Fills the host folder of a drive: WINDOWS and WINDOWS\SYSTEM with the shared libraries, and
// application folders two levels deep, each with its program, its own libraries and other files.
TreeSummary GenerateWindowsTree(const std::filesystem::path& driveRoot, const TreeShape& shape);

} // namespace kettrix::bench
