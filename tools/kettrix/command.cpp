// The registry of commands and the start-up they share.
#include "tools/kettrix/command.h"

#include <algorithm>
#include <cstdio>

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

bool WantsHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

bool BootMachine() {
    try {
        machine::Boot(machine::DefaultPrefix());
        return true;
    } catch (const machine::MachineError& e) {
        std::fprintf(stderr, "kettrix: %s\n", e.what());
        return false;
    }
}

} // namespace kettrix::tool
