// Running the tool as a child process with its output in files of the machine's prefix.
#include "tests/support/tool_run.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the tool as a child process and turns its end into an exit code and two texts. StartTool
// spawns it with both outputs sent to files under the prefix, and WaitTool collects the child and
// then reads those files, so they are complete by then. RunTool does both in one call and can
// watch the error file to time a SIGINT. A child can be collected only once, so a ToolProcess is
// good for one WaitTool.
extern char** environ;

namespace kettrix::testing {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

ToolProcess StartTool(const std::filesystem::path& tool, const std::filesystem::path& prefix,
                      const std::vector<std::string>& args, const std::string& tag) {
    ToolProcess process{-1, prefix / (tag + "-stdout.txt"), prefix / (tag + "-stderr.txt")};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, process.outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, process.errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // The new prefix is set here and an inherited one is left out below, so the child finds just
    // one value.
    std::vector<std::string> env = {"KETTRIX_PREFIX=" + prefix.string()};
    for (char** p = environ; *p; ++p) {
        if (std::string(*p).rfind("KETTRIX_PREFIX=", 0) != 0) {
            env.emplace_back(*p);
        }
    }
    // Pointers are taken only once env is full, since a growing vector may move its strings.
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = tool.string();
    std::vector<std::string> argStorage = args;
    std::vector<char*> argv = {program.data()};
    for (std::string& arg : argStorage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    process.pid = pid;
    return process;
}

ToolRun WaitTool(const ToolProcess& process) {
    int status = 0;
    waitpid(process.pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(process.outFile),
            ReadAll(process.errFile)};
}

ToolRun RunTool(const std::filesystem::path& tool, const std::filesystem::path& prefix,
                const std::vector<std::string>& args,
                const std::optional<std::string>& interruptOn) {
    const ToolProcess process = StartTool(tool, prefix, args, "tool");
    int status = 0;
    bool bEnded = false;
    while (interruptOn && !bEnded) {
        // WNOHANG returns 0 while the child runs. Once it returns the pid the child is collected,
        // and bEnded keeps the blocking wait below from asking for it again.
        bEnded = waitpid(process.pid, &status, WNOHANG) == process.pid;
        // The whole file is read anew at each pass, so a text that arrives in two writes is still
        // found.
        if (!bEnded && ReadAll(process.errFile).find(*interruptOn) != std::string::npos) {
            kill(process.pid, SIGINT);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!bEnded) {
        waitpid(process.pid, &status, 0);
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(process.outFile),
            ReadAll(process.errFile)};
}

} // namespace kettrix::testing
