// The commands of the kettrix tool: each command file registers one with a static Command.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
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

// How many operands a command takes, named as its usage names them.
struct Operands {
    static constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
    std::size_t min = 0;
    std::size_t max = 0;
    std::vector<std::string> names; // one per operand; a single one names each of any number
};

// What a command line may hold: options without a value, options that take one, operands.
struct Syntax {
    std::vector<std::string> options;
    std::vector<std::string> valued;
    Operands operands;
};

// A command line split into its options and its operands.
struct Arguments {
    std::vector<std::string> options;
    std::vector<std::string> operands;
    std::map<std::string, std::string> values; // options that take a value, with it
    bool Has(const std::string& option) const;
    // The value of an option that takes one; null when it was not given.
    const std::string* Value(const std::string& option) const;
    // The operand at index, when there is one (a command with an optional FILE).
    std::optional<std::string> Operand(std::size_t index) const;
};

struct Command {
    using Run = std::function<int(const Arguments& args)>;

    // Registers the command; name and summary appear in `kettrix --help`, usage in
    // `kettrix <name> --help`; run gets the arguments once they fit the syntax.
    Command(std::string name, std::string summary, std::string usage, Syntax syntax, Run run);

    std::string name;
    std::string summary;
    std::string usage;
    Syntax syntax;
    Run run;
};

const std::vector<const Command*>& Commands();

// Splits args by the command's syntax; an option it does not know, a missing value, an empty
// operand or too few or too many operands is a usage error, told on standard error in one line
// with the command's usage.
std::optional<Arguments> ParseArguments(const Command& command,
                                        const std::vector<std::string>& args);

// True when args ask for help (--help or -h anywhere).
bool WantsHelp(const std::vector<std::string>& args);

} // namespace kettrix::tool
