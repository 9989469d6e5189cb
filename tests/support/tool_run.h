// Runs the built kettrix tool on a temporary machine, optionally pressing Ctrl-C during the run.
#pragma once

#include <chrono>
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

// The tool with args, KETTRIX_PREFIX set to prefix; SIGINT after interruptAfter when given.
ToolRun RunTool(const std::filesystem::path& tool, const std::filesystem::path& prefix,
                const std::vector<std::string>& args,
                std::optional<std::chrono::milliseconds> interruptAfter = std::nullopt);

} // namespace kettrix::testing
