// A rebuild over a FAT16 hard-disk image against the rebuild of the same tree in a folder and
// against reading the image file once, measured in one run:
//
//   image_table [modules...]        default 1000 4000
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/globals.h"
#include "app/pump.h"
#include "app/resources.h"
#include "app/runprogress.h"
#include "bench/benchmachine.h"
#include "bench/treegen.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless.h"
#include "platform/machine/machine.h"
#include "tests/support/disk_image.h"

namespace {

namespace fs = std::filesystem;
namespace machine = kettrix::machine;

// Times a rebuild of one synthetic Windows tree twice, first with D: as a plain folder and then
// with D: as a FAT16 image holding a copy of that folder, and adds the time to read the image file
// straight through. Each requested module count gets its own prefix below one temporary root and
// one printed row. BootWith has to come before each timed rebuild, because Rebuild is handed just
// a list and a dialog host, and no drive. The root with its trees and images is removed after the
// last row.
constexpr int kRuns = 5; // after one warm-up run; the median is shown

// C: holds the program and its list; D: the Windows tree, as a folder or as an image.
void BootWith(const fs::path& prefix, const machine::DriveConfig& d) {
    machine::MachineConfig config;
    config.prefix = prefix;
    // The index counts drive letters from A: at 0, so 2 is C: and 3 is D:.
    config.drives[2] = machine::DriveConfig{machine::DriveKind::Fixed, prefix / "drive_c"};
    config.drives[3] = d;
    config.windowsDir = "D:\\WINDOWS";
    config.systemDir = "D:\\WINDOWS\\SYSTEM";
    config.path = "D:\\WINDOWS;D:\\WINDOWS\\SYSTEM";
    machine::WriteMachineConfig(config);
    kettrix::bench::UseMachine(prefix);
}

void RebuildOnce() {
    // A new empty list for each run, so no run can profit from the records of the one before.
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    CWaitDialogHost host;
    Rebuild(list, host);
}

void CatOnce(const fs::path& file) {
    // Static, so the 1 MiB is allocated in the warm-up run of Median and not in a timed one.
    static std::vector<char> buffer(1 << 20);
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd >= 0 && read(fd, buffer.data(), buffer.size()) > 0) {
    }
    if (fd >= 0) {
        close(fd);
    }
}

double Median(const std::function<void()>& run) {
    // Untimed: it fills the page cache and does the one-time allocations before the clock starts.
    run();
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // With five runs the index is 5 / 2 = 2, the middle of the sorted times; an even kRuns would
    // pick the upper of the two middle ones.
    return times[times.size() / 2];
}

std::uint64_t TreeBytes(const fs::path& folder) {
    std::uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
        }
    }
    return bytes;
}

void PrintRow(std::size_t nModules, const fs::path& root) {
    const fs::path prefix = root / ("tree" + std::to_string(nModules));
    fs::create_directories(prefix / "drive_c" / "KETTRIX");
    kettrix::bench::TreeShape shape;
    shape.modules = nModules;
    shape.seed = 6;
    const auto summary = kettrix::bench::GenerateWindowsTree(prefix / "drive_d", shape);

    BootWith(prefix, machine::DriveConfig{machine::DriveKind::Fixed, prefix / "drive_d"});
    const double folder = Median(RebuildOnce);
    const std::uint64_t bytes = TreeBytes(prefix / "drive_d");
    // In KiB: one and a half times the tree plus 32 MiB, kept below the 2 GiB that FAT16 usually
    // allows. A tree of 100 MiB gives 102400 * 3 / 2 + 32768 = 186368 KiB, which is 182 MiB.
    const auto sizeKb = static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(bytes / 1024 * 3 / 2 + 32 * 1024, 32 * 1024, 2000 * 1024));
    const auto disk =
        kettrix::testing::DiskImage::Partitioned(prefix / "win31.img", {{16, sizeKb, "WIN31"}});
    disk.CopyTree(prefix / "drive_d");
    // Same prefix as before, so C: stays as it was and D: alone changes between the two rebuilds.
    BootWith(prefix, machine::DriveConfig{machine::DriveKind::Fixed, disk.file(), true, 0});
    const double image = Median(RebuildOnce);
    const double cat = Median([&] { CatOnce(disk.file()); });
    std::printf("%7zu %9.1f %9.1f | %8.3f %8.3f %8.3f | %6.2fx %6.2fx\n", summary.modules,
                static_cast<double>(bytes) / (1024 * 1024),
                static_cast<double>(fs::file_size(disk.file())) / (1024 * 1024), folder, image, cat,
                image / folder, image / cat);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    kettrix::headless::Install();
    AfxSetResourceHandle(kettrix::res::InstanceOf(KettscanResources()));
    // Tested before the temporary directory exists, so this return leaves nothing to remove.
    if (!kettrix::testing::HaveImageTools()) {
        std::fprintf(stderr, "image_table: mkfs.fat, mtools, qemu-img or genisoimage missing\n");
        return 1;
    }
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    }
    if (sizes.empty()) {
        sizes = {1000, 4000};
    }
    std::string pattern = (fs::temp_directory_path() / "kettrix-images-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place; only after it does the string hold the
    // real path.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    std::printf("seconds, median of %d warm runs; the image is a FAT16 disk with an MBR\n", kRuns);
    std::printf("modules   tree MB  image MB |   folder    image      cat | "
                "image/folder image/cat\n");
    for (std::size_t n : sizes) {
        PrintRow(n, root);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
