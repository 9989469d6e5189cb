// A benchmark's machine with a generated Windows tree on its drive C:, written to the medium.
#pragma once

#include <cstddef>
#include <filesystem>

namespace kettrix::bench {

struct Tree {
    std::filesystem::path prefix; // the machine, KETTRIX_PREFIX of a run on it
    std::filesystem::path drive;  // the host folder of C:
    std::size_t modules = 0;
};

// A fresh machine under root/treeN with a tree of n modules (bench/treegen) beside the sample.
Tree MakeTree(std::size_t nModules, const std::filesystem::path& root);

// A fresh machine under root/sample with only the sample tree; its modules counted by name.
Tree MakeSampleTree(const std::filesystem::path& root);

// A new temporary folder for the trees of one table.
std::filesystem::path MakeTableRoot();

} // namespace kettrix::bench
