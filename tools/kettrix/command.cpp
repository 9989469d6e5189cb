// The registry of commands and the start-up they share.
#include "tools/kettrix/command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/machine/machine.h"

namespace kettrix::tool {

namespace {

std::vector<const Command*>& Registry() {
    static std::vector<const Command*> commands;
    return commands;
}

} // namespace

Command::Command(std::string name_, std::string summary_, std::string usage_, Run run_)
    : name(std::move(name_)), summary(std::move(summary_)), usage(std::move(usage_)),
      run(std::move(run_)) {
    auto& commands = Registry();
    commands.insert(
        std::upper_bound(commands.begin(), commands.end(), this,
                         [](const Command* a, const Command* b) { return a->name < b->name; }),
        this);
}

const std::vector<const Command*>& Commands() {
    return Registry();
}

bool Arguments::Has(const std::string& option) const {
    return std::find(options.begin(), options.end(), option) != options.end();
}

const std::string* Arguments::Value(const std::string& option) const {
    const auto found = values.find(option);
    return found == values.end() ? nullptr : &found->second;
}

std::optional<Arguments> ParseArguments(const std::string& command,
                                        const std::vector<std::string>& args,
                                        const std::vector<std::string>& known,
                                        const std::vector<std::string>& valued) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
            if (i + 1 == args.size() || args[i + 1].empty() || parsed.values.count(arg)) {
                std::fprintf(stderr, "kettrix %s: %s takes one value (see kettrix %s --help)\n",
                             command.c_str(), arg.c_str(), command.c_str());
                return std::nullopt;
            }
            parsed.values[arg] = args[++i];
            continue;
        }
        if (arg.empty()) {
            std::fprintf(stderr, "kettrix %s: an empty operand (see kettrix %s --help)\n",
                         command.c_str(), command.c_str());
            return std::nullopt;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
        } else if (std::find(known.begin(), known.end(), arg) != known.end()) {
            parsed.options.push_back(arg);
        } else {
            std::fprintf(stderr, "kettrix %s: unknown option '%s' (see kettrix %s --help)\n",
                         command.c_str(), arg.c_str(), command.c_str());
            return std::nullopt;
        }
    }
    return parsed;
}

bool WantsHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

bool BootMachine() {
    const std::filesystem::path prefix = machine::DefaultPrefix();
    std::error_code ec;
    const bool existed = std::filesystem::exists(prefix, ec);
    if (existed && !std::filesystem::exists(prefix / "machine.ini", ec)) {
        std::fprintf(stderr,
                     "kettrix: %s has no machine.ini: write one (a line \"[drives]\", then \"C = "
                     "fixed, FOLDER\" for each drive), or move the folder away and run again "
                     "for a new machine with the sample tree\n",
                     prefix.c_str());
        return false;
    }
    try {
        machine::Boot(prefix);
    } catch (const machine::MachineError& e) {
        std::fprintf(stderr, "kettrix: %s\n", e.what());
        return false;
    }
    // A mistyped KETTRIX_PREFIX would otherwise pass unnoticed as an empty sample machine.
    if (!existed) {
        std::fprintf(stderr,
                     "kettrix: created a new machine in %s (sample tree); edit %s/machine.ini to "
                     "point at your drives\n",
                     prefix.c_str(), prefix.c_str());
    }
    return true;
}

} // namespace kettrix::tool
