// Whole runs of the engine on synthetic Windows trees of 1k and 10k modules, each against its
// physical floor measured in the same run: a plain walk of the tree, and reading the bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/pump.h"
#include "app/resources.h"
#include "app/runprogress.h"
#include "bench/benchmachine.h"
#include "bench/treegen.h"
#include "engine/linking.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "module/refscan.h"
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless.h"
#include "platform/machine/machine.h"

namespace {

namespace fs = std::filesystem;

// One machine per tree size; drive C holds the generated tree beside WINDOWS and KETTRIX.
struct Tree {
    fs::path prefix;
    fs::path drive;
    kettrix::bench::TreeSummary summary;
    std::uint64_t allBytes = 0;
    // The parent of prefix is the folder that mkdtemp made, so the whole machine goes with it. The
    // error code keeps remove_all from throwing out of a destructor.
    ~Tree() {
        std::error_code ec;
        fs::remove_all(prefix.parent_path(), ec);
    }
};

// Builds the tree of a size on the first request and hands out the same one afterwards. The map is
// static, so the folders stay until the process exits, and its references stay valid when another
// size is added.
Tree& TreeOf(std::size_t nModules) {
    static std::map<std::size_t, Tree> trees;
    auto found = trees.find(nModules);
    if (found != trees.end()) {
        return found->second;
    }
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "kettrix-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    Tree& tree = trees[nModules];
    tree.prefix = fs::path(pattern) / "machine";
    kettrix::machine::Boot(tree.prefix);
    tree.drive = tree.prefix / "drive_c";
    kettrix::bench::TreeShape shape;
    shape.modules = nModules;
    // MakeTree in bench/benchtree.cpp sets the same seed, so both ask the generator for the same
    // shape at a given size.
    shape.seed = 6;
    tree.summary = kettrix::bench::GenerateWindowsTree(tree.drive, shape);
    for (const auto& entry : fs::recursive_directory_iterator(tree.drive)) {
        if (entry.is_regular_file()) {
            tree.allBytes += entry.file_size();
        }
    }
    return tree;
}

// Boots the tree's machine again, because TreeOf may have booted another one last: after the
// rebuild with 10000 modules, the update with 1000 gets its tree from the map without a boot.
void UseTree(const Tree& tree) {
    kettrix::bench::UseMachine(tree.prefix);
}

std::vector<char>& ReadBuffer() {
    // One buffer of 24,576 bytes serves every ReadWhole call, so its allocation is not paid per
    // file.
    static std::vector<char> buffer(0x6000);
    return buffer;
}

// Returns the number of bytes read; a file that cannot be opened counts as 0.
std::uint64_t ReadWhole(const fs::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    std::uint64_t n = 0;
    for (std::size_t got;
         in && (got = std::fread(ReadBuffer().data(), 1, ReadBuffer().size(), in)) > 0;) {
        n += got;
    }
    if (in) {
        std::fclose(in);
    }
    return n;
}

void BM_FullRebuild(benchmark::State& state) {
    Tree& tree = TreeOf(static_cast<std::size_t>(state.range(0)));
    UseTree(tree);
    for (auto _ : state) {
        // Each pass starts from an empty list, so no pass profits from the records of the one
        // before.
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        {
            // The inner scope ends the host before the list is looked at, so its destructor is
            // part of the measured time.
            CWaitDialogHost host;
            Rebuild(list, host);
        }
        benchmark::DoNotOptimize(list.m_arRecords.GetSize());
    }
    state.counters["modules"] = static_cast<double>(tree.summary.modules);
}

// The floor of the rebuild: every directory entry visited and every module read once.
void BM_WalkAndReadModules(benchmark::State& state) {
    // The tree is generated before the loop and so is not timed. This walk uses host paths
    // directly and needs no UseTree.
    Tree& tree = TreeOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::uint64_t bytes = 0;
        for (const auto& entry : fs::recursive_directory_iterator(tree.drive)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".EXE" || ext == ".DLL" || ext == ".VBX")) {
                bytes += ReadWhole(entry.path());
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_UpdateNothingChanged(benchmark::State& state) {
    Tree& tree = TreeOf(static_cast<std::size_t>(state.range(0)));
    UseTree(tree);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    {
        CWaitDialogHost host;
        // One untimed rebuild fills the list. The loop then updates this same list against a tree
        // that nothing here changes in between.
        Rebuild(list, host);
    }
    for (auto _ : state) {
        {
            CWaitDialogHost host;
            Update(list, host);
        }
    }
}

// The floor of the update: every directory entry visited, with its type.
void BM_PlainWalk(benchmark::State& state) {
    Tree& tree = TreeOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t n = 0;
        for (const auto& entry : fs::recursive_directory_iterator(tree.drive)) {
            n += entry.is_regular_file() ? 1 : 0;
        }
        benchmark::DoNotOptimize(n);
    }
}

// Reference extraction over every module as the analysis runs it (NE imports, byte scan).
void BM_CollectReferences(benchmark::State& state) {
    Tree& tree = TreeOf(static_cast<std::size_t>(state.range(0)));
    UseTree(tree);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    CWaitDialogHost host;
    Rebuild(list, host);
    std::vector<CString> paths;
    // The paths are copied out beforehand, so the timed loop does not include looking them up in
    // the records.
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        paths.push_back(list.GetPath(i));
    }
    CScanBuffer buffer(list);
    for (auto _ : state) {
        for (const CString& path : paths) {
            CollectReferences(list, path, host);
            // Emptied after each module, so that every call starts with an empty map and the map
            // does not grow from pass to pass.
            list.m_mapRefs.RemoveAll();
        }
    }
    // BM_ReadModuleBytes and BM_GrepCount report the same byte total per pass, so the three rates
    // can be compared directly.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * tree.summary.moduleBytes));
}

void BM_ReadModuleBytes(benchmark::State& state) {
    Tree& tree = TreeOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::uint64_t bytes = 0;
        // Takes the file names from the generator's summary, so this floor holds no directory
        // walk, unlike BM_WalkAndReadModules.
        for (const fs::path& file : tree.summary.moduleFiles) {
            bytes += ReadWhole(file);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * tree.summary.moduleBytes));
}

// GNU grep counting lines with the same kind of names in the same files.
void BM_GrepCount(benchmark::State& state) {
    Tree& tree = TreeOf(static_cast<std::size_t>(state.range(0)));
    // The pattern wants one to eight name characters, a dot, and DLL or VBX in either case, so
    // USER.DLL matches. The -a option makes grep treat the binary modules as text.
    const std::string command =
        "grep -rcaE '[A-Za-z0-9^!$%&~+_#-]{1,8}\\.([Dd][Ll][Ll]|[Vv][Bb][Xx])' "
        "--include='*.EXE' --include='*.DLL' --include='*.VBX' '" +
        tree.drive.string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) == -1) {
            state.SkipWithError("grep did not run");
        }
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * tree.summary.moduleBytes));
}

// The byte scan alone in memory, fast against the per-byte window, over 16 MB of module-like data.
template <class Scanner> void BM_ScanInMemory(benchmark::State& state) {
    // Each Scanner instantiation has its own static copy, but mt19937 with a fixed seed yields the
    // same sequence, so both scan identical bytes. The data is filled once and not timed.
    static const std::vector<BYTE> bytes = [] {
        std::vector<BYTE> data(16u << 20);
        std::mt19937 random(6);
        for (BYTE& b : data) {
            b = static_cast<BYTE>(random());
        }
        return data;
    }();
    std::size_t nNames = 0;
    const refscan::NameSink sink = [&](std::string_view) { ++nNames; };
    for (auto _ : state) {
        // A new scanner per pass keeps the end of the data from running on into its start; within
        // a pass one scanner sees all the blocks in order.
        Scanner scanner;
        // Blocks of 24,575 bytes cut the 16,777,216 bytes into 683 calls. The last block has only
        // 17,066 left, which is why its length is limited.
        for (std::size_t at = 0; at < bytes.size(); at += 0x5FFF) {
            scanner.Scan(bytes.data() + at, std::min<std::size_t>(0x5FFF, bytes.size() - at), sink);
        }
    }
    benchmark::DoNotOptimize(nNames);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

} // namespace

// Each Arg is the module count that state.range(0) returns. Wall-clock time is used because
// waiting for the disk would not show up as CPU time.
BENCHMARK(BM_FullRebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkAndReadModules)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_UpdateNothingChanged)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CollectReferences)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReadModuleBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
// grep works in a child process, whose CPU time does not count as this process's own; only the
// wall clock covers it.
BENCHMARK(BM_GrepCount)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanInMemory<CReferenceScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanInMemory<CReferenceWindow>)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    kettrix::headless::Install();
    // Must come before the benchmarks run, since their hosts load the dialog and its strings
    // through this resource handle.
    AfxSetResourceHandle(kettrix::res::InstanceOf(KettscanResources()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
