// Runs the built kettrix tool on a temporary machine, optionally pressing Ctrl-C during the run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kettrix::testing {

struct ToolRun {
    int exitCode = -1; // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// A run of the tool in the background, its output in files of its own.
struct ToolProcess {
    int pid = -1;
    std::filesystem::path outFile;
    std::filesystem::path errFile;
};

// Starts the tool with args, KETTRIX_PREFIX set to prefix; its output goes to files named after
// tag in the prefix, so that several runs can go on at once.
ToolProcess StartTool(const std::filesystem::path& tool, const std::filesystem::path& prefix,
                      const std::vector<std::string>& args, const std::string& tag);
// Waits for the run to end (killed runs included) and collects its output.
ToolRun WaitTool(const ToolProcess& process);

// The tool with args, KETTRIX_PREFIX set to prefix. With interruptOn, SIGINT as soon as that
// text appears on its standard error, so that the signal comes at a known stage of the run.
ToolRun RunTool(const std::filesystem::path& tool, const std::filesystem::path& prefix,
                const std::vector<std::string>& args,
                const std::optional<std::string>& interruptOn = std::nullopt);

} // namespace kettrix::testing
