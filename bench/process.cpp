// Child processes of the benchmarks, each started and timed by bench/launcher.c, so that starting
// one costs the same for the floors and the tool and the peak memory is the child's own.
#include "bench/process.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Runs a command through the launcher and collects its output, time, peak memory and wait status.
// RunProcess makes one pipe for the command's output and one for the launcher's report, spawns the
// launcher, closes its own write ends, drains both pipes and reaps the launcher. RunChecked builds
// on it and turns a failed run into an exception, while CountCalls puts strace in front of the
// command and counts the lines of the trace.
extern char** environ;

namespace kettrix::bench {
namespace {

// Bounds the launcher's report as well, since Drain reads both pipes; that report is one short
// line.
constexpr std::size_t kHeadBytes = 2000;

// Copies this process's environment without the variables the command names, then appends those
// that have a value. A name set by the command thus replaces the inherited one instead of standing
// beside it, and a name without a value is gone for the child.
std::vector<std::string> ChildEnvironment(const Command& command) {
    std::vector<std::string> env;
    for (char** item = environ; *item; ++item) {
        const std::string_view entry = *item;
        const std::string_view name = entry.substr(0, entry.find('='));
        bool changed = false;
        for (const auto& [variable, value] : command.env) {
            changed = changed || variable == name;
        }
        if (!changed) {
            env.emplace_back(entry);
        }
    }
    for (const auto& [variable, value] : command.env) {
        if (value) {
            env.push_back(variable + "=" + *value);
        }
    }
    return env;
}

// The pointers lead into `strings`, which must outlive them and stay unchanged: growing the vector
// could move the text of short strings. The null pointer at the end is what posix_spawn needs to
// find the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The cores of this process for the time of one spawn: a child starts with its parent's.
class Affinity {
public:
    explicit Affinity(const std::optional<cpu_set_t>& cpus) : m_set(cpus.has_value()) {
        if (m_set) {
            // Saved first, because the destructor puts this mask back.
            sched_getaffinity(0, sizeof m_previous, &m_previous);
            sched_setaffinity(0, sizeof *cpus, &*cpus);
        }
    }
    ~Affinity() {
        if (m_set) {
            sched_setaffinity(0, sizeof m_previous, &m_previous);
        }
    }
    Affinity(const Affinity&) = delete;
    Affinity& operator=(const Affinity&) = delete;

private:
    bool m_set;
    cpu_set_t m_previous{};
};

// Reads the pipe until it closes; keeps the first bytes in `head`, returns how many there were.
std::size_t Drain(int fd, std::string& head) {
    std::size_t total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        // Reading goes on after `head` is full; a child with more output than the pipe holds would
        // otherwise block. With 1500 bytes kept and 4096 read, 500 are appended and all 4096
        // counted.
        if (head.size() < kHeadBytes) {
            head.append(buffer, std::min<std::size_t>(got, kHeadBytes - head.size()));
        }
        total += static_cast<std::size_t>(got);
    }
    // Drain closes the descriptor itself, so its caller must not.
    close(fd);
    return total;
}

// bench/launcher.c beside this program.
std::string Launcher() {
    static const std::string path =
        (std::filesystem::canonical("/proc/self/exe").parent_path() / "launcher").string();
    return path;
}

} // namespace

ProcessResult RunProcess(const Command& command) {
    std::vector<std::string> args = {Launcher()};
    args.insert(args.end(), command.argv.begin(), command.argv.end());
    std::vector<std::string> env = ChildEnvironment(command);
    const std::vector<char*> argv = Pointers(args);
    const std::vector<char*> envp = Pointers(env);
    int out[2];
    int report[2];
    // Close-on-exec keeps these descriptors out of the launcher; the copies made by the dup2
    // actions below do not carry the flag and stay open there.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    pid_t pid = -1;
    int error = 0;
    {
        // The block restores this process's own cores right after the spawn, so the draining is
        // not confined to those of the child.
        const Affinity affinity(command.cpus);
        error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    }
    // The write ends must be closed here before the draining, or read would never report the end
    // of the pipes.
    close(out[1]);
    close(report[1]);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        close(out[0]);
        close(report[0]);
        throw std::runtime_error(args[0] + ": " + std::strerror(error));
    }
    ProcessResult result;
    // Output before report: the launcher writes its line after the command has exited, and a
    // command blocked on a full output pipe would never get there.
    result.output = Drain(out[0], result.head);
    std::string reported;
    Drain(report[0], reported);
    int launched = 0;
    // Reaps the launcher; its own exit status is not used, as the command's comes in the report.
    while (waitpid(pid, &launched, 0) < 0 && errno == EINTR) {
    }
    // A report of "0.25 20480 256" means a quarter of a second, 20 MiB and a wait status of 256,
    // which is exit code 1. A launcher that could not start the command reports -1, the same value
    // set here when the line is incomplete.
    if (std::sscanf(reported.c_str(), "%lf %ld %d", &result.run.seconds, &result.run.peakKb,
                    &result.status) != 3) {
        result.status = -1;
    }
    return result;
}

RunResult RunChecked(const Command& command) {
    const ProcessResult result = RunProcess(command);
    // WIFEXITED is false for -1 too, so a command that did not start also ends up in the
    // exception.
    if (!WIFEXITED(result.status) || WEXITSTATUS(result.status) != 0) {
        std::string line;
        for (const std::string& arg : command.argv) {
            line += (line.empty() ? "" : " ") + arg;
        }
        throw std::runtime_error(line + " failed (status " + std::to_string(result.status) +
                                 "):\n" + result.head);
    }
    return result.run;
}

bool HaveStrace() {
    return std::system("strace -V > /dev/null 2>&1") == 0;
}

std::optional<CallCount> CountCalls(const Command& command, const std::string& traceFile) {
    // A copy, so the command's environment and cores apply to strace and, through it, to the
    // traced program.
    Command traced = command;
    // The trace goes to a file of its own, apart from the command's output, and -f follows threads
    // and children.
    traced.argv = {"strace", "-f", "-qq", "-o", traceFile, "--"};
    traced.argv.insert(traced.argv.end(), command.argv.begin(), command.argv.end());
    const ProcessResult run = RunProcess(traced);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        std::remove(traceFile.c_str());
        return std::nullopt;
    }
    // One line per call with -f, after the thread's id; a call that another thread's line
    // interrupts ends on a "<... name resumed>" line, which is the same call.
    std::ifstream in(traceFile);
    CallCount count;
    std::string line;
    while (std::getline(in, line)) {
        // Skips the id and its padding: in "4711 read(3, ..." it lands on the r of read. Lines
        // starting with +++ or --- there report exits and signals, not calls.
        const std::size_t at = line.find_first_not_of("0123456789 ");
        if (at == std::string::npos || line.compare(at, 3, "<..") == 0 ||
            line.compare(at, 3, "+++") == 0 || line.compare(at, 3, "---") == 0) {
            continue;
        }
        ++count.total;
        // The second form is how strace prints a call it has no name for; 0x1d0 is 464, the number
        // of getxattrat.
        if (line.compare(at, 11, "getxattrat(") == 0 ||
            line.compare(at, 14, "syscall_0x1d0(") == 0) {
            ++count.getxattrat;
        }
    }
    std::remove(traceFile.c_str());
    return count;
}

} // namespace kettrix::bench
