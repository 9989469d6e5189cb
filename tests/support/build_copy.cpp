// Copies of the built binaries and libraries, in the build's own folders.
#include "tests/support/build_copy.h"

namespace kettrix::testing {
namespace fs = std::filesystem;

fs::path BuiltLibraryFolder() {
    return KETTRIX_BUILD_LIB_DIR;
}

fs::path CopyOfBuild(const fs::path& dir, const std::vector<std::string>& binaries,
                     const std::set<std::string>& leftOut) {
    const fs::path build = KETTRIX_BINARY_DIR;
    fs::create_directories(dir / "bin");
    // copy_file throws when the target exists, so dir must not already hold these binaries.
    for (const std::string& binary : binaries) {
        fs::copy_file(build / "bin" / binary, dir / "bin" / binary);
    }
    for (const auto& entry : fs::recursive_directory_iterator(BuiltLibraryFolder())) {
        // Only the bare file name is compared, so a name in leftOut is skipped in whichever
        // subfolder it turns up.
        if (entry.is_regular_file() && !leftOut.contains(entry.path().filename().string())) {
            // The path relative to the build root keeps the library's subfolder, so it sits beside
            // bin/ as in the build.
            const fs::path copy = dir / fs::relative(entry.path(), build);
            fs::create_directories(copy.parent_path());
            fs::copy_file(entry.path(), copy);
        }
    }
    return dir / "bin";
}

} // namespace kettrix::testing
