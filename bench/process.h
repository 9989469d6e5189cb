// Whole child processes as a user starts them: timed from the start to the reaped exit, their
// output drained through a pipe, their peak memory and (under strace) their system calls.
#pragma once

#include <optional>
#include <sched.h>
#include <string>
#include <utility>
#include <vector>

#include "bench/rounds.h"

namespace kettrix::bench {

struct Command {
    std::vector<std::string> argv; // argv[0] is searched in PATH when it has no slash
    // Variables set for the child, or removed with no value; the rest of the environment stays.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    std::optional<cpu_set_t> cpus; // the cores the child may run on
};

struct ProcessResult {
    RunResult run;
    int status = -1;        // as wait4 gives it; -1 when it did not start
    std::size_t output = 0; // bytes on standard output and error
    std::string head;       // their first bytes, for a failure's message
};

// Runs the command with standard output and error on one pipe that this process reads until it
// closes, as a terminal or a reading program would; stdin is /dev/null. Timed from its start to
// its reaped exit by the launcher, whose own start is outside the time.
ProcessResult RunProcess(const Command& command);

// The seconds and peak memory of a run that exited with 0; throws with its output otherwise.
RunResult RunChecked(const Command& command);

bool HaveStrace();

struct CallCount {
    long total = 0;
    long getxattrat = 0; // also in total
};

// The system calls of the command and its threads, from strace's full trace: its summary
// (strace -c) leaves out the calls it has no name for, such as getxattrat on strace 6.1. No
// value when strace fails.
std::optional<CallCount> CountCalls(const Command& command, const std::string& traceFile);

} // namespace kettrix::bench
