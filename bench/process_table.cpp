// One table of whole fresh `kettrix` processes, as users run them, against the floors of the same
// work (bench/floors.c) on the same trees, measured in one run: the rebuild against walking the
// tree and reading every module once, the update with nothing changed against the walk with one
// stat per module, each with the default workers and with one, and `kettrix --version` against
// a process that only starts and exits; with the peak memory and the system calls per module.
// The first rebuild of a machine, without WINLOADS.DAT, tests every other file; the usual one
// only those of folders that changed since.
//
//   process_table [--sample] [--rounds N] [--cores LIST] [modules...]
//
// modules defaults to 8000 32000; --sample adds the sample tree of a fresh machine; --cores 0,1
// adds the rebuild and the update with the default workers on those cores only.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <string>
#include <vector>

#include "bench/benchtree.h"
#include "bench/process.h"
#include "bench/rounds.h"

namespace {

namespace fs = std::filesystem;
using kettrix::bench::Command;
using kettrix::bench::Measure;
using kettrix::bench::Tree;

struct Options {
    int rounds = 7;
    bool sample = false;
    std::optional<cpu_set_t> cores;
    std::string coresText;
    std::vector<std::size_t> sizes;
};

struct Job {
    std::string label;
    Command command;
    int floor = -1;     // the job whose time this one is held against
    int alsoFloor = -1; // another one, on a row of its own
    fs::path removed{}; // removed before each run (and each count) of the job
};

struct Row {
    std::string label;
    double seconds = 0;
    double perModule = 0;
};

fs::path g_binDir;

std::string Tool(const char* name) {
    return (g_binDir / name).string();
}

fs::path LoadsFile(const Tree& tree) {
    return tree.drive / "KETTRIX" / "WINLOADS.DAT";
}

// kettrix with KETTRIX_JOBS at `jobs` (nullptr: the default workers) on the tree's machine.
Command Kettrix(const Tree& tree, std::vector<std::string> args, const char* jobs,
                const std::optional<cpu_set_t>& cpus = std::nullopt) {
    Command command;
    command.argv = {Tool("kettrix")};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.env = {{"KETTRIX_PREFIX", tree.prefix.string()},
                   {"KETTRIX_JOBS", jobs ? std::optional<std::string>(jobs) : std::nullopt}};
    command.cpus = cpus;
    return command;
}

Command Floor(const char* mode, const Tree& tree) {
    return Command{{Tool("floors"), mode, tree.drive.string()}, {}, std::nullopt};
}

// The jobs of one tree; the floors first, at these positions, so that the rest can name them.
constexpr int kWalkStat = 1;
constexpr int kWalkRead = 2;
constexpr int kWalkReadProbe = 3;

std::vector<Job> TreeJobs(const Tree& tree, const Options& options) {
    std::vector<Job> jobs = {
        {"walk", Floor("walk", tree), -1},
        {"walk + stat", Floor("stat", tree), -1},
        {"walk + read once", Floor("read", tree), -1},
        {"walk + read + NE test of others", Floor("probe", tree), -1},
        {"walk + read + stat of others", Floor("stamp", tree), -1},
        // Also held against the whole of its work: the NE test of every other file included.
        {"kettrix rebuild, no WINLOADS.DAT", Kettrix(tree, {"rebuild"}, nullptr), kWalkRead,
         kWalkReadProbe, LoadsFile(tree)},
        {"kettrix rebuild", Kettrix(tree, {"rebuild"}, nullptr), kWalkRead, kWalkReadProbe},
        {"KETTRIX_JOBS=1 kettrix rebuild", Kettrix(tree, {"rebuild"}, "1"), kWalkRead},
        {"kettrix update", Kettrix(tree, {"update"}, nullptr), kWalkStat},
        {"KETTRIX_JOBS=1 kettrix update", Kettrix(tree, {"update"}, "1"), kWalkStat},
    };
    if (options.cores) {
        const std::string on = ", cores " + options.coresText;
        jobs.push_back({"kettrix rebuild" + on, Kettrix(tree, {"rebuild"}, nullptr, options.cores),
                        kWalkRead});
        jobs.push_back(
            {"kettrix update" + on, Kettrix(tree, {"update"}, nullptr, options.cores), kWalkStat});
    }
    return jobs;
}

std::vector<Job> StartJobs(const Tree& tree) {
    return {
        {"start and exit", Command{{Tool("floors"), "start"}, {}, std::nullopt}, -1},
        {"kettrix --version", Kettrix(tree, {"--version"}, nullptr), 0},
    };
}

void Prepare(const Job& job) {
    if (!job.removed.empty()) {
        fs::remove(job.removed);
    }
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f", one, five, fifteen);
    return text;
}

// Times the jobs in rounds, counts their calls under strace, and prints a row each.
std::vector<Row> PrintBlock(const char* treeLabel, std::size_t modules, std::vector<Job> jobs,
                            const Options& options, const fs::path& root) {
    std::vector<Measure> measures;
    for (const Job& job : jobs) {
        measures.push_back({[&job] {
                                Prepare(job);
                                return kettrix::bench::RunChecked(job.command);
                            },
                            {}});
    }
    kettrix::bench::MeasureInRounds(measures, options.rounds);
    const bool strace = kettrix::bench::HaveStrace();
    const double perDivisor = static_cast<double>(std::max<std::size_t>(modules, 1));
    std::vector<Row> rows;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs[i];
        const double seconds = measures[i].Seconds();
        const auto ratioTo = [&](int floor) {
            char ratio[64] = "";
            if (floor >= 0) {
                std::snprintf(ratio, sizeof ratio, "%6.2fx %-16s",
                              seconds / measures[floor].Seconds(), jobs[floor].label.c_str());
            }
            return std::string(ratio);
        };
        char calls[32] = "";
        if (strace) {
            Prepare(job);
            const auto count =
                kettrix::bench::CountCalls(job.command, (root / "trace.txt").string());
            if (count) {
                std::snprintf(calls, sizeof calls, "%7.2f %7.2f", count->total / perDivisor,
                              count->getxattrat / perDivisor);
            }
        }
        const double peakMb = static_cast<double>(measures[i].PeakKb()) / 1024.0;
        const std::string modulesText = modules ? std::to_string(modules) : "-";
        std::printf("%-7s %6s | %-34s %8.4f %-24s %7.1f %s\n", treeLabel, modulesText.c_str(),
                    job.label.c_str(), seconds, ratioTo(job.floor).c_str(), peakMb, calls);
        if (job.alsoFloor >= 0) {
            std::printf("%-7s %6s | %-34s %8.4f %-24s\n", treeLabel, modulesText.c_str(),
                        "  the same, against all its work", seconds,
                        ratioTo(job.alsoFloor).c_str());
        }
        rows.push_back({job.label, seconds, seconds / perDivisor});
    }
    std::fflush(stdout);
    return rows;
}

// How the time per module grows from the smallest generated tree to the largest.
void PrintGrowth(const std::map<std::size_t, std::vector<Row>>& byTree) {
    if (byTree.size() < 2) {
        return;
    }
    const auto& [small, smallRows] = *byTree.begin();
    const auto& [large, largeRows] = *byTree.rbegin();
    std::printf("per-module cost %zu / %zu:", large, small);
    for (std::size_t i = 0; i < smallRows.size() && i < largeRows.size(); ++i) {
        std::printf("%s %s %.2f", i == 0 ? "" : ";", largeRows[i].label.c_str(),
                    largeRows[i].perModule / smallRows[i].perModule);
    }
    std::printf("\n");
}

bool ParseCores(const char* text, Options& options) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const char* at = text; *at;) {
        char* end = nullptr;
        const long core = std::strtol(at, &end, 10);
        if (end == at || core < 0 || core >= CPU_SETSIZE || (*end && *end != ',')) {
            return false;
        }
        CPU_SET(core, &set);
        at = *end ? end + 1 : end;
    }
    options.cores = set;
    options.coresText = text;
    return CPU_COUNT(&set) > 0;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sample") {
            options.sample = true;
        } else if (arg == "--rounds" && i + 1 < argc) {
            options.rounds = std::atoi(argv[++i]);
        } else if (arg == "--cores" && i + 1 < argc) {
            if (!ParseCores(argv[++i], options)) {
                return false;
            }
        } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
            options.sizes.push_back(std::strtoul(arg.c_str(), nullptr, 10));
        } else {
            return false;
        }
    }
    if (options.sizes.empty()) {
        options.sizes = {8000, 32000};
    }
    return options.rounds > 0;
}

void PrintTable(const Options& options, const fs::path& root) {
    cpu_set_t cpus;
    const int nCores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    std::printf("whole fresh processes, output to a pipe drained by the bench; seconds, median of "
                "%d rounds after a warm-up; %d cores; load %s\n",
                options.rounds, nCores, LoadAverage().c_str());
    std::printf("%-14s | %-34s %8s %7s %-16s %7s %s\n", "tree", "job", "seconds", "ratio",
                "against", "peak MB",
                kettrix::bench::HaveStrace() ? "calls/module getxattrat/module" : "");
    std::map<std::size_t, std::vector<Row>> byTree;
    {
        const Tree sample = kettrix::bench::MakeSampleTree(root);
        PrintBlock("start", 0, StartJobs(sample), options, root);
        if (options.sample) {
            PrintBlock("sample", sample.modules, TreeJobs(sample, options), options, root);
        }
        std::error_code ec;
        fs::remove_all(sample.prefix.parent_path(), ec);
    }
    for (std::size_t n : options.sizes) {
        const Tree tree = kettrix::bench::MakeTree(n, root);
        byTree[tree.modules] =
            PrintBlock("tree", tree.modules, TreeJobs(tree, options), options, root);
        std::error_code ec;
        fs::remove_all(tree.prefix.parent_path(), ec);
    }
    PrintGrowth(byTree);
    std::printf("load %s at the end\n", LoadAverage().c_str());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: process_table [--sample] [--rounds N] [--cores LIST] [modules...]\n");
        return 2;
    }
    g_binDir = fs::canonical("/proc/self/exe").parent_path();
    fs::path root;
    int status = 0;
    try {
        root = kettrix::bench::MakeTableRoot();
        PrintTable(options, root);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "process_table: %s\n", e.what());
        status = 1;
    }
    if (!root.empty()) {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    return status;
}
