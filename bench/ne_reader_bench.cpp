// The cost per module of the NE readers over thousands of synthetic modules on a temporary
// machine, against opening and reading the same bytes without parsing them.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "module/ne_bytes.h"
#include "module/nemodule.h"
#include "platform/win16.h"
#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"

namespace {

using kettrix::testing::NeBuilder;
using kettrix::testing::NeId;

// Builds one set of synthetic NE modules and runs five benchmarks over it: two readers that parse
// the files by DOS path, one that parses the same bytes from memory, and two that just open, read
// and close the files. The set lives in Modules() and is shared by all five, built on the first
// call and before a timed loop begins. One iteration is a pass over the whole set, so kModules
// items are counted for each, which makes the reported rate one per module.
constexpr int kModules = 4000;
// 4000 modules at 500 each fill eight directories, D0 to D7.
constexpr int kPerDirectory = 500;

// Modules shaped like a Windows 3.1 system directory: a few segments and resources, up to
// twelve imports out of a common set, names and descriptions of usual lengths.
struct ModuleSet {
    // Declared first, so it is ready before the constructor writes files through it and is
    // destroyed after the lists below.
    kettrix::testing::TempMachine machine;
    // The three lists run in parallel: the same index gives one module's DOS path, host path and
    // bytes.
    std::vector<std::string> dosPaths;
    std::vector<std::string> hostPaths;
    std::vector<std::string> contents;
    std::size_t bytes = 0;

    ModuleSet() {
        static const char* const kLibraries[] = {
            "KERNEL",   "USER",    "GDI",      "SHELL", "COMMDLG",  "TOOLHELP", "VER",   "LZEXPAND",
            "MMSYSTEM", "WIN87EM", "KEYBOARD", "SOUND", "VBRUN300", "OLECLI",   "DDEML", "COMPOBJ"};
        // A fixed seed: mt19937 yields the same sequence everywhere, so separate runs measure the
        // same modules.
        std::mt19937 random(3);
        for (int i = 0; i < kModules; ++i) {
            const std::string name = "MOD" + std::to_string(i);
            NeBuilder builder;
            builder.Module(name).Description("Synthetic module " + name +
                                             " for the reader benchmark");
            for (int e = 0; e < 10; ++e) {
                builder.ResidentName("EXPORT" + std::to_string(e),
                                     static_cast<std::uint16_t>(e + 1));
            }
            // One to twelve draws. The same library can be drawn again, so a module may have fewer
            // distinct imports than this.
            const int imports = 1 + static_cast<int>(random() % 12);
            for (int k = 0; k < imports; ++k) {
                builder.Import(kLibraries[random() % std::size(kLibraries)]);
            }
            for (int s = 0; s < 4; ++s) {
                // Between 256 and 2303 bytes of filler for each segment.
                builder.Segment(std::string(256 + random() % 2048, 'x'), 0x0D00);
            }
            builder.Resource(NeId::Number(2), NeId::Number(1), std::string(512, 'b'))
                .Resource(NeId::Number(6), NeId::Name("STRINGS"), std::string(128, 's'));
            // The host's spelling of the path that dosPaths gets below: module 1234 is in
            // directory 1234 / 500 = 2, thus MODULES/D2/MOD1234.DLL here and
            // C:\MODULES\D2\MOD1234.DLL there.
            const std::string relative =
                "MODULES/D" + std::to_string(i / kPerDirectory) + "/" + name + ".DLL";
            contents.push_back(builder.Build());
            bytes += contents.back().size();
            hostPaths.push_back(machine.WriteFile('C', relative, contents.back()).string());
            dosPaths.push_back("C:\\MODULES\\D" + std::to_string(i / kPerDirectory) + "\\" + name +
                               ".DLL");
        }
    }
};

ModuleSet& Modules() {
    // A function static rather than a global, so the files are written at first use and not at
    // program start. The library may call a benchmark function several times to settle its
    // iteration count, and the set is not rebuilt for that.
    static ModuleSet set;
    return set;
}

// Runs either file reader over the set. The reader takes a DOS path and returns a result that the
// caller must release with FreeNeModuleInfo; that release is inside the loop and so counts towards
// the time per module.
template <class Reader> void ReadEveryModule(benchmark::State& state, Reader reader) {
    auto& set = Modules();
    for (auto _ : state) {
        for (const std::string& path : set.dosPaths) {
            NeModuleInfo* info = reader(path.c_str());
            if (!info) {
                state.SkipWithError("module gave no result");
                // Leaves at once, since a pass cut short has no meaningful time per module.
                return;
            }
            benchmark::DoNotOptimize(info->pImportedNames);
            FreeNeModuleInfo(info);
        }
    }
    state.SetItemsProcessed(state.iterations() * kModules);
}

void BM_ReadNeImportedNames(benchmark::State& state) {
    ReadEveryModule(state, ReadNeImportedNames);
}
void BM_ReadNeModuleInfo(benchmark::State& state) {
    ReadEveryModule(state, ReadNeModuleInfo);
}

// The parse alone: the same modules from memory.
void BM_ReadNeImportedNamesFromBytes(benchmark::State& state) {
    auto& set = Modules();
    for (auto _ : state) {
        // No file is touched here, so the distance to BM_ReadNeImportedNames shows what file
        // access adds to the parse.
        for (const std::string& bytes : set.contents) {
            NeModuleInfo* info =
                ReadNeImportedNamesFromBytes(bytes.data(), bytes.size(), "C:\\M.DLL");
            benchmark::DoNotOptimize(info);
            FreeNeModuleInfo(info);
        }
    }
    state.SetItemsProcessed(state.iterations() * kModules);
}

// The floor under the file readers: open each module by DOS path, read its first 512 bytes,
// close it, through the platform's file API and then straight through the host's.
void BM_OpenReadClosePlatform(benchmark::State& state) {
    auto& set = Modules();
    char buffer[512];
    for (auto _ : state) {
        for (const std::string& path : set.dosPaths) {
            OFSTRUCT of;
            // OpenFile takes the DOS path and also fills in the OFSTRUCT, so both are part of this
            // floor.
            const HFILE file = OpenFile(path.c_str(), &of, OF_READ);
            benchmark::DoNotOptimize(_lread(file, buffer, sizeof buffer));
            _lclose(file);
        }
    }
    state.SetItemsProcessed(state.iterations() * kModules);
}

void BM_OpenReadCloseHost(benchmark::State& state) {
    auto& set = Modules();
    char buffer[512];
    for (auto _ : state) {
        // Same files in the same order as dosPaths, but with host paths ready to use; the
        // difference from the platform's figure is the cost of its path mapping and file API.
        for (const std::string& path : set.hostPaths) {
            const int fd = open(path.c_str(), O_RDONLY);
            benchmark::DoNotOptimize(read(fd, buffer, sizeof buffer));
            close(fd);
        }
    }
    state.SetItemsProcessed(state.iterations() * kModules);
}

// The unit applies to a whole pass: 4 ms shown means 1 microsecond for each of the 4000 modules.
// Whichever benchmark runs first builds the set, so a filter may select any of them.
BENCHMARK(BM_ReadNeImportedNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNeModuleInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNeImportedNamesFromBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReadClosePlatform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReadCloseHost)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
