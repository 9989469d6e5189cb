// The commands of the kettrix tool: each command file registers one with a static Command.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kettrix::tool {

// Exit codes scripts can rely on.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 130; // as a shell reports a process ended by Ctrl-C

struct Command {
    using Run = std::function<int(const std::vector<std::string>& args)>;

    // Registers the command; name and summary appear in `kettrix --help`, usage in
    // `kettrix <name> --help`.
    Command(std::string name, std::string summary, std::string usage, Run run);

    std::string name;
    std::string summary;
    std::string usage;
    Run run;
};

const std::vector<const Command*>& Commands();

// A command line split into its options and its operands.
struct Arguments {
    std::vector<std::string> options;
    std::vector<std::string> operands;
    std::map<std::string, std::string> values; // options that take a value, with it
    bool Has(const std::string& option) const;
    // The value of an option that takes one; null when it was not given.
    const std::string* Value(const std::string& option) const;
};

// Splits args; an option that is not in known, or an empty operand, is a usage error, told on
// standard error. An option in valued takes the next argument as its value, once.
std::optional<Arguments> ParseArguments(const std::string& command,
                                        const std::vector<std::string>& args,
                                        const std::vector<std::string>& known,
                                        const std::vector<std::string>& valued = {});

// True when args ask for help (--help or -h anywhere).
bool WantsHelp(const std::vector<std::string>& args);

// Boots the emulated machine from $KETTRIX_PREFIX (or ~/.kettrix); prints the reason and returns
// false when its description cannot be read.
bool BootMachine();

} // namespace kettrix::tool
