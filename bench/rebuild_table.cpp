// One table of the engine's runs inside this process against the floor of the same work,
// measured in one run: the full rebuild against walking the tree and reading every module once,
// the update with nothing changed against a plain walk, with one worker and with the default
// workers, and the system calls of each per module (counted by strace when it is installed).
// From the second round on the folders come from the machine's listings in memory, and the start,
// the loading of the list and the progress output are outside the timing: bench/process_table
// measures the runs as users start them.
//
//   rebuild_table [modules...]        default 1000 8000 16000
//   rebuild_table --sample            also the sample tree of a fresh machine
//   rebuild_table --make N DIR        only makes a tree of N modules in DIR, for profiling
//   rebuild_table --job JOB PREFIX    one run of rebuild, update, walkread, walk on a tree
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/globals.h"
#include "app/pump.h"
#include "app/resources.h"
#include "app/runprogress.h"
#include "bench/benchmachine.h"
#include "bench/benchtree.h"
#include "bench/process.h"
#include "bench/rounds.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless.h"
#include "platform/machine/machine.h"

namespace {

namespace fs = std::filesystem;
using kettrix::bench::Measure;
using kettrix::bench::RunResult;
using kettrix::bench::Tree;

constexpr int kRuns = 9; // rounds after one warm-up round; the median is shown

void UseTree(const Tree& tree) {
    kettrix::bench::UseMachine(tree.prefix);
}

// A rebuild as the program runs it, with its progress dialog.
void RebuildOnce(CHyperLinkList& list) {
    CWaitDialogHost host;
    Rebuild(list, host);
}

bool IsModuleName(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot && (std::strcmp(dot, ".EXE") == 0 || std::strcmp(dot, ".DLL") == 0 ||
                   std::strcmp(dot, ".VBX") == 0 || std::strcmp(dot, ".OCX") == 0);
}

// The floors, written as directly as the host allows: readdir with the entry types, and one
// open and one read of the whole file into a buffer.
std::uint64_t Walk(int dirFd, bool readModules, std::vector<char>& buffer) {
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return 0;
    }
    std::uint64_t n = 0;
    while (const dirent* item = readdir(dir)) {
        if (item->d_name[0] == '.') {
            continue;
        }
        if (item->d_type == DT_DIR) {
            const int sub = openat(dirfd(dir), item->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub >= 0) {
                n += Walk(sub, readModules, buffer);
            }
        } else if (readModules && IsModuleName(item->d_name)) {
            const int fd = openat(dirfd(dir), item->d_name, O_RDONLY | O_CLOEXEC);
            struct stat st;
            if (fd >= 0 && fstat(fd, &st) == 0) {
                buffer.resize(std::max<std::size_t>(buffer.size(), st.st_size));
                n += static_cast<std::uint64_t>(read(fd, buffer.data(), st.st_size));
            }
            if (fd >= 0) {
                close(fd);
            }
        } else {
            ++n;
        }
    }
    closedir(dir);
    return n;
}

std::uint64_t WalkTree(const Tree& tree, bool readModules) {
    static std::vector<char> buffer;
    return Walk(open(tree.drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), readModules, buffer);
}

enum class Job { Rebuild, Update, WalkRead, Walk, None };

const char* NameOf(Job job) {
    switch (job) {
    case Job::Rebuild:
        return "rebuild";
    case Job::Update:
        return "update";
    case Job::WalkRead:
        return "walkread";
    case Job::Walk:
        return "walk";
    case Job::None:
        break;
    }
    return "none";
}

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of a job on a tree whose list file a rebuild has written; the seconds of the job
// itself. The update is timed as the program's button runs it: on the list loaded at start-up.
double RunJob(const Tree& tree, Job job) {
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    switch (job) {
    case Job::Rebuild:
        return Seconds([&] {
            CWaitDialogHost host;
            Rebuild(list, host);
        });
    case Job::Update:
        list.Load(g_strProgramDir);
        return Seconds([&] {
            CWaitDialogHost host;
            Update(list, host);
        });
    case Job::WalkRead:
        return Seconds([&] { WalkTree(tree, true); });
    case Job::Walk:
        return Seconds([&] { WalkTree(tree, false); });
    case Job::None:
        list.Load(g_strProgramDir);
        break;
    }
    return 0;
}

void SetJobs(const char* value) {
    if (value) {
        setenv("KETTRIX_JOBS", value, 1);
    } else {
        unsetenv("KETTRIX_JOBS");
    }
}

// One measure of a row: the job with KETTRIX_JOBS at `jobs`, or the default for nullptr.
Measure InProcess(const Tree& tree, Job job, const char* jobs) {
    return {[&tree, job, jobs] {
                SetJobs(jobs);
                const double seconds = RunJob(tree, job);
                SetJobs(nullptr);
                return RunResult{seconds};
            },
            {}};
}

std::string g_self;

// The system calls of one job in a child process under strace, less those of starting the
// child and loading the list alone.
long CountCalls(const Tree& tree, Job job) {
    const auto count = [&](Job what) -> long {
        const kettrix::bench::Command command{
            {g_self, "--job", NameOf(what), tree.prefix.string()}, {{"KETTRIX_JOBS", "1"}}, {}};
        const auto calls = kettrix::bench::CountCalls(
            command, (tree.prefix.parent_path() / "strace.txt").string());
        return calls ? calls->total : -1;
    };
    const long calls = count(job);
    const long base = count(Job::None);
    return calls < 0 || base < 0 ? -1 : calls - base;
}

void PrintRow(const char* label, const Tree& tree, bool countCalls) {
    UseTree(tree);
    SetJobs("1");
    {
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        CWaitDialogHost host;
        Rebuild(list, host);
    }
    std::vector<Measure> measures = {
        InProcess(tree, Job::WalkRead, "1"),    InProcess(tree, Job::Rebuild, "1"),
        InProcess(tree, Job::Rebuild, nullptr), InProcess(tree, Job::Walk, "1"),
        InProcess(tree, Job::Update, "1"),      InProcess(tree, Job::Update, nullptr),
    };
    kettrix::bench::MeasureInRounds(measures, kRuns);
    const double walkRead = measures[0].Seconds();
    const double rebuild1 = measures[1].Seconds();
    const double rebuildN = measures[2].Seconds();
    const double walk = measures[3].Seconds();
    const double update1 = measures[4].Seconds();
    const double updateN = measures[5].Seconds();
    std::printf("%-7s %6zu | %8.3f %8.3f %5.2fx %8.3f %5.2fx | %8.3f %8.3f %5.2fx %8.3f %5.2fx |",
                label, tree.modules, walkRead, rebuild1, rebuild1 / walkRead, rebuildN,
                rebuildN / walkRead, walk, update1, update1 / walk, updateN, updateN / walk);
    if (countCalls) {
        const double n = static_cast<double>(tree.modules);
        const auto per = [&](Job job) {
            const long calls = CountCalls(tree, job);
            return calls < 0 ? -1.0 : static_cast<double>(calls) / n;
        };
        std::printf(" %6.1f %6.1f %6.1f %6.1f", per(Job::Rebuild), per(Job::WalkRead),
                    per(Job::Update), per(Job::Walk));
    }
    std::printf("\n");
    std::fflush(stdout);
}

void SetUpProgram() {
    kettrix::headless::Install();
    AfxSetResourceHandle(kettrix::res::InstanceOf(KettscanResources()));
}

} // namespace

int main(int argc, char** argv) {
    g_self = fs::canonical("/proc/self/exe").string();
    SetUpProgram();
    if (argc == 4 && std::strcmp(argv[1], "--job") == 0) {
        Tree tree;
        tree.prefix = argv[3];
        tree.drive = tree.prefix / "drive_c";
        UseTree(tree);
        const std::string name = argv[2];
        for (Job job : {Job::Rebuild, Job::Update, Job::WalkRead, Job::Walk, Job::None}) {
            if (name == NameOf(job)) {
                RunJob(tree, job);
            }
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) {
        const Tree tree = kettrix::bench::MakeTree(std::strtoul(argv[2], nullptr, 10), argv[3]);
        UseTree(tree);
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        RebuildOnce(list);
        std::printf("%s\n", tree.prefix.c_str());
        return 0;
    }
    std::vector<std::size_t> sizes;
    bool sample = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sample") == 0) {
            sample = true;
        } else {
            sizes.push_back(std::strtoul(argv[i], nullptr, 10));
        }
    }
    if (sizes.empty()) {
        sizes = {1000, 8000, 16000};
    }
    const fs::path root = kettrix::bench::MakeTableRoot();
    const bool countCalls = kettrix::bench::HaveStrace();
    cpu_set_t cpus;
    const int nCores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    std::printf("in-process, seconds, median of %d warm runs; ratios against the floor; %d cores\n",
                kRuns, nCores);
    std::printf("%-14s | %-44s | %-44s |%s\n", "tree", "walk+read  rebuild 1 job    rebuild",
                "walk       update 1 job     update",
                countCalls ? " syscalls/module: rebuild walk+read update walk" : "");
    if (sample) {
        PrintRow("sample", kettrix::bench::MakeSampleTree(root), countCalls);
    }
    for (std::size_t n : sizes) {
        const Tree tree = kettrix::bench::MakeTree(n, root);
        PrintRow("tree", tree, countCalls);
        std::error_code ec;
        fs::remove_all(tree.prefix.parent_path(), ec);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
