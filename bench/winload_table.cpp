// What the knowledge of what Windows loads costs: the rebuild and the update with and without
// the walk for NE files of other extensions that the tool runs beside them in the same run scope,
// and the reports' reading of it, on a bench tree with drivers, applets and screen savers added (3%
// of the modules, in the system directory and the application folders) and the INI files.
//
//   winload_table [modules...]        default 8000
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/globals.h"
#include "app/runprogress.h"
#include "bench/benchmachine.h"
#include "bench/treegen.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "platform/machine/machine.h"
#include "tests/support/ne_builder.h"
#include "winload/windowsloads.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 9; // rounds after one warm-up round; the median is shown
const char* const kExtensions[] = {"DRV", "CPL", "SCR", "FLT", "ACM", "FON"};

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Other-extension NE files, each importing a shared library, in the system directory and the
// application folders in turn; and INI files that name a few.
std::size_t AddWindowsFiles(const fs::path& drive, std::size_t nModules) {
    std::vector<fs::path> apps;
    for (const auto& entry : fs::recursive_directory_iterator(drive / "APPS")) {
        if (entry.is_directory() && entry.path().filename().string().starts_with("APP")) {
            apps.push_back(entry.path());
        }
    }
    std::sort(apps.begin(), apps.end());
    const std::size_t nFiles = nModules * 3 / 100;
    for (std::size_t i = 0; i < nFiles; ++i) {
        kettrix::testing::NeBuilder builder;
        std::string name = "W";
        name += std::to_string(i);
        char shared[16];
        std::snprintf(shared, sizeof shared, "SYS%05zu", i % 50);
        builder.Module(name).Import("KERNEL").Import(shared);
        builder.Segment(std::string(4000, '\x90'));
        const fs::path folder =
            i % 2 == 0 || apps.empty() ? drive / "WINDOWS/SYSTEM" : apps[i % apps.size()];
        WriteFile(folder / (name + "." + kExtensions[i % std::size(kExtensions)]), builder.Build());
    }
    WriteFile(
        drive / "WINDOWS/SYSTEM.INI",
        "[boot]\r\ndisplay.drv=w0.drv\r\ndrivers=sys00001.dll\r\n[drivers]\r\nwave=w6.drv\r\n");
    WriteFile(drive / "WINDOWS/WIN.INI", "[windows]\r\nload=\r\nrun=\r\n");
    return nFiles;
}

struct Measure {
    const char* name;
    std::function<void()> job;
    std::vector<double> times;

    double Median() {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
};

void Row(std::size_t nModules, const fs::path& root) {
    std::string treeName = "tree";
    treeName += std::to_string(nModules);
    const fs::path prefix = root / treeName / "machine";
    fs::create_directories(prefix.parent_path());
    kettrix::machine::Boot(prefix);
    kettrix::bench::TreeShape shape;
    shape.modules = nModules;
    shape.seed = 6;
    const auto summary = kettrix::bench::GenerateWindowsTree(prefix / "drive_c", shape);
    const std::size_t nOther = AddWindowsFiles(prefix / "drive_c", nModules);
    sync();
    kettrix::bench::UseMachine(prefix);
    const CRunDirs dirs{g_strProgramDir, g_strSystemDir, g_strWindowsDir};
    {
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        CWaitDialogHost host;
        Rebuild(list, host);
        kettrix::winload::LearnWindowsLoads(dirs, kettrix::winload::Learning::Anew);
    }
    const auto rebuild = [] {
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        CWaitDialogHost host;
        Rebuild(list, host);
    };
    // As the tool runs it: on the list it loaded.
    const auto update = [] {
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        list.Load(g_strProgramDir);
        CWaitDialogHost host;
        Update(list, host);
    };
    // As the tool runs it: the search rides the run's folder tasks, saved after it.
    const auto withLearning = [&](const std::function<void()>& run,
                                  kettrix::winload::Learning learning) {
        const kettrix::machine::RunScope scope;
        kettrix::winload::WindowsLoadsLearning loads(dirs, learning, true);
        run();
        loads.Save();
    };
    std::vector<Measure> measures = {
        {"rebuild", rebuild, {}},
        {"rebuild+learn", [&] { withLearning(rebuild, kettrix::winload::Learning::Anew); }, {}},
        {"update", update, {}},
        {"update+learn", [&] { withLearning(update, kettrix::winload::Learning::Update); }, {}},
        {"report read", [&] { kettrix::winload::KnowWindowsLoads(dirs); }, {}},
    };
    for (int round = 0; round <= kRuns; ++round) {
        for (Measure& measure : measures) {
            const double seconds = Seconds(measure.job);
            if (round > 0) {
                measure.times.push_back(seconds);
            }
        }
    }
    const double r = measures[0].Median(), rl = measures[1].Median();
    const double u = measures[2].Median(), ul = measures[3].Median();
    std::printf("%6zu modules %6zu other files %5zu other NE | rebuild %.3f  +learn %.3f (%+.1f%%) "
                "| update %.3f  +learn %.3f (%+.1f%%) | report reads %.4f\n",
                summary.modules, summary.otherFiles, nOther, r, rl, (rl / r - 1) * 100, u, ul,
                (ul / u - 1) * 100, measures[4].Median());
    std::error_code ec;
    fs::remove_all(prefix.parent_path(), ec);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    }
    if (sizes.empty()) {
        sizes = {8000};
    }
    std::string pattern = (fs::temp_directory_path() / "kettrix-winload-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    std::printf("seconds, median of %d warm runs, default workers\n", kRuns);
    for (const std::size_t n : sizes) {
        Row(n, pattern);
    }
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return 0;
}
