// kettrix: the command-line front end over the same code and machine as the program.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kettrix/command.h"
#include "tools/kettrix/session.h"

using kettrix::tool::Commands;

namespace {

// Runs the command named by the first argument and makes its result the exit code of the process.
// Run first answers version and help requests for the tool as a whole, then searches Commands()
// for the name. On a match it passes the remaining arguments to the parser and the parsed form to
// the command. main gives the resulting code to EndProcess, which does not return.
void PrintHelp() {
    std::printf(
        "usage: kettrix <command> [options]\n\n"
        "Kettrix finds out which 16-bit Windows modules on an emulated PC depend on which\n"
        "others. The machine lives in $KETTRIX_PREFIX (default ~/.kettrix).\n\ncommands:\n");
    for (const auto* command : Commands()) {
        std::printf("  %-10s %s\n", command->name.c_str(), command->summary.c_str());
    }
    std::printf("\n'kettrix <command> --help' tells more about a command; --version (here or\n"
                "after any command) prints the version.\n");
}

bool WantsVersion(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--version") != args.end();
}

int Run(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "--version") {
        std::printf("kettrix %s\n", KETTRIX_VERSION);
        return kettrix::tool::kExitOk;
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp();
        // Both cases print the help, but a call without arguments still ends with the usage exit
        // code, so a script notices the missing command.
        return args.empty() ? kettrix::tool::kExitUsage : kettrix::tool::kExitOk;
    }
    for (const auto* command : Commands()) {
        if (command->name == args[0]) {
            const std::vector<std::string> rest(args.begin() + 1, args.end());
            // Version and help are looked for before parsing, so they are answered even when other
            // arguments would be rejected; with both present, the version wins.
            if (WantsVersion(rest)) {
                std::printf("kettrix %s\n", KETTRIX_VERSION);
                return kettrix::tool::kExitOk;
            }
            if (kettrix::tool::WantsHelp(rest)) {
                std::printf("%s\n", command->usage.c_str());
                return kettrix::tool::kExitOk;
            }
            const auto parsed = kettrix::tool::ParseArguments(*command, rest);
            return parsed ? command->run(*parsed) : kettrix::tool::kExitUsage;
        }
    }
    std::fprintf(stderr, "kettrix: unknown command '%s' (see kettrix --help)\n", args[0].c_str());
    return kettrix::tool::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    kettrix::tool::EndProcess(Run(std::vector<std::string>(argv + 1, argv + argc)));
}
