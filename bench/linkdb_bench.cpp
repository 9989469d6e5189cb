// Saving and loading HYPERLINK.HYP for 1k, 8k and the largest 32,764 records: the cost must
// grow linearly with the records (the fitted complexity and RMS show it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "linkdb/hyperlinklist.h"
#include "platform/machine/machine.h"

namespace fs = std::filesystem;
namespace machine = kettrix::machine;

namespace {

// Measures saving and loading a CHyperLinkList at three sizes on a temporary machine. Each
// benchmark function boots its own BenchMachine and fills a list before the timed loop; the load
// benchmark also writes the file it will read, so neither depends on the other having run. The
// record count goes to SetComplexityN, from which the library fits the linear cost.
constexpr char kProgramDir[] = "C:\\KETTRIX\\";

// A temporary machine whose C:\KETTRIX\ is the program directory, for the whole run.
class BenchMachine {
public:
    BenchMachine() {
        std::string pattern = (fs::temp_directory_path() / "kettrix-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        m_prefix = pattern;
        machine::MachineConfig config;
        config.prefix = m_prefix;
        config.drives[2] = machine::DriveConfig{machine::DriveKind::Fixed, m_prefix / "drive_c"};
        fs::create_directories(m_prefix / "drive_c" / "KETTRIX");
        // The configuration goes to disk before Boot, which is given nothing but the prefix.
        machine::WriteMachineConfig(config);
        machine::Boot(m_prefix);
    }
    ~BenchMachine() {
        std::error_code ec;
        fs::remove_all(m_prefix, ec);
    }
    // A copy would share the directory, and the first one destroyed would remove it under the
    // other.
    BenchMachine(const BenchMachine&) = delete;
    BenchMachine& operator=(const BenchMachine&) = delete;

private:
    fs::path m_prefix;
};

// Records shaped like a scanned Windows tree: directory paths of usual length, each module
// using three others.
void FillList(CHyperLinkList& list, int nRecords) {
    for (int i = 0; i < nRecords; ++i) {
        auto* pRecord = new CHyperLinkData;
        // Spreads the modules over 500 directories, so the largest list has 65 or 66 in each.
        pRecord->m_strPath.Format("C:\\WINDOWS\\SYSTEM\\DIR%03d\\MOD%05d.DLL", i % 500, i);
        pRecord->m_byStatus = RECORD_STATE_ACTIVE;
        list.m_arRecords.Add(pRecord);
    }
    // A second pass, because links point forward to records that must exist already: record 0 uses
    // 1, 7 and 31.
    for (int i = 0; i < nRecords; ++i) {
        for (int step : {1, 7, 31}) {
            // Wraps at the end of the list: of 1000 records, number 990 uses 991, 997 and 21. The
            // test below keeps a record from using itself when the count divides a step, as with a
            // single record.
            const int used = (i + step) % nRecords;
            if (used != i) {
                list.GetRecord(i)->m_wUses.Add(static_cast<WORD>(used));
                // Each use is entered on both sides, so the two index arrays agree. The largest
                // index, 32763, fits in a WORD.
                list.GetRecord(used)->m_wUsedBy.Add(static_cast<WORD>(i));
            }
        }
    }
}

void BM_Save(benchmark::State& state) {
    BenchMachine bench;
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    FillList(list, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!list.Save(kProgramDir)) {
            state.SkipWithError("save failed");
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Load(benchmark::State& state) {
    BenchMachine bench;
    {
        // The scope ends this list before the timing starts; just the saved file is carried over.
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        FillList(list, static_cast<int>(state.range(0)));
        list.Save(kProgramDir);
    }
    for (auto _ : state) {
        // Constructed anew so that Load never meets old records; building and destroying the list
        // are therefore part of the measured time.
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        if (!list.Load(kProgramDir)) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(list.m_mapIndex.GetCount());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_Save)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(32764)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(32764)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
