// Machines for the benchmark tables, booted through the platform as the program boots its own.
#include "bench/benchtree.h"

#include <cstdlib>
#include <stdexcept>
#include <strings.h>
#include <unistd.h>

#include "bench/treegen.h"
#include "platform/machine/machine.h"

namespace kettrix::bench {
namespace {

namespace fs = std::filesystem;

bool IsModuleName(const fs::path& file) {
    const std::string ext = file.extension().string();
    for (const char* module : {".EXE", ".DLL", ".VBX", ".OCX"}) {
        if (strcasecmp(ext.c_str(), module) == 0) {
            return true;
        }
    }
    return false;
}

Tree BootTree(const fs::path& prefix) {
    Tree tree;
    tree.prefix = prefix;
    fs::create_directories(tree.prefix.parent_path());
    machine::Boot(tree.prefix);
    tree.drive = tree.prefix / "drive_c";
    return tree;
}

} // namespace

Tree MakeTree(std::size_t nModules, const fs::path& root) {
    Tree tree = BootTree(root / ("tree" + std::to_string(nModules)) / "machine");
    TreeShape shape;
    shape.modules = nModules;
    shape.seed = 6;
    tree.modules = GenerateWindowsTree(tree.drive, shape).modules;
    // The new files on the medium before anything is timed: their write-back would otherwise
    // run beside the first rows.
    sync();
    return tree;
}

Tree MakeSampleTree(const fs::path& root) {
    Tree tree = BootTree(root / "sample" / "machine");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree.drive)) {
        tree.modules += entry.is_regular_file() && IsModuleName(entry.path()) ? 1 : 0;
    }
    sync();
    return tree;
}

fs::path MakeTableRoot() {
    std::string pattern = (fs::temp_directory_path() / "kettrix-table-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder in " +
                                 fs::temp_directory_path().string());
    }
    return pattern;
}

} // namespace kettrix::bench
