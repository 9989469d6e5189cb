// The registry of commands and the parsing of their command lines.
#include "tools/kettrix/command.h"

#include <algorithm>
#include <cstdio>

namespace kettrix::tool {

namespace {

// The list is a static inside the function, so it is built on first use. Commands register from
// the constructors of static objects in other files, whose order across files is not fixed; a
// namespace-level vector might not exist yet when the first one runs.
std::vector<const Command*>& Registry() {
    static std::vector<const Command*> commands;
    return commands;
}

bool Contains(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The first line of the command's usage, without its "usage: ".
std::string Synopsis(const Command& command) {
    // Without a newline find gives npos, and substr then takes the whole usage.
    const std::string line = command.usage.substr(0, command.usage.find('\n'));
    const std::string prefix = "usage: ";
    // rfind with position 0 tests only the start of the line, so "usage: " further along is left
    // in.
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line;
}

void UsageError(const Command& command, const std::string& problem) {
    std::fprintf(stderr, "kettrix %s: %s; usage: %s\n", command.name.c_str(), problem.c_str(),
                 Synopsis(command).c_str());
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The first name is tested before the last, so a single name gets no separator: A alone
        // stays "A", two give "A and B", three give "A, B and C".
        text += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// What is wrong with the number of operands given; empty when it fits.
std::string OperandCountProblem(const Operands& operands, std::size_t given) {
    // Both bounds are inclusive. Below here the count is known not to fit, and the branches only
    // choose the wording by the shape of the range.
    if (given >= operands.min && given <= operands.max) {
        return {};
    }
    const std::string name = operands.names.empty() ? "operand" : operands.names.front();
    if (operands.max == 0) {
        return "takes no operands";
    }
    // With no upper bound the count can only be too small, so this tells of missing operands.
    if (operands.max == Operands::kAny) {
        return "no " + name + " given";
    }
    if (operands.min == 0) {
        return "give at most one " + name;
    }
    if (operands.min == 1) {
        return "give exactly one " + name;
    }
    // Reached with min of 2 or more: for min 2 and names OLD and NEW the text is "give exactly 2
    // operands, OLD and NEW".
    return "give exactly " + std::to_string(operands.min) + " operands, " + Listed(operands.names);
}

} // namespace

Command::Command(std::string name_, std::string summary_, std::string usage_, Syntax syntax_,
                 Run run_)
    : name(std::move(name_)), summary(std::move(summary_)), usage(std::move(usage_)),
      syntax(std::move(syntax_)), run(std::move(run_)) {
    // The registry keeps the address of this object, and nothing takes it out again, so a Command
    // has to stay where it was built until the program ends. The insertion point is searched by
    // name, which the initialisers have already set; this keeps the list sorted whatever order the
    // files register in.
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
    return Contains(options, option);
}

// The pointer leads into the values map, so it is good only while this Arguments lives and the
// entry stays.
const std::string* Arguments::Value(const std::string& option) const {
    const auto found = values.find(option);
    return found == values.end() ? nullptr : &found->second;
}

std::optional<std::string> Arguments::Operand(std::size_t index) const {
    return index < operands.size() ? std::optional(operands[index]) : std::nullopt;
}

std::optional<Arguments> ParseArguments(const Command& command,
                                        const std::vector<std::string>& args) {
    const Syntax& syntax = command.syntax;
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options with a value are looked up first, because they consume the next word as well.
        // That word is taken as it stands, even with a leading dash.
        if (Contains(syntax.valued, arg)) {
            // The value must exist and not be empty, and a second use of the same option is
            // refused instead of replacing the first.
            if (i + 1 == args.size() || args[i + 1].empty() || parsed.values.count(arg)) {
                UsageError(command, arg + " takes one value");
                return std::nullopt;
            }
            // The increment steps over the value, so the loop does not see it again as an operand
            // or option.
            parsed.values[arg] = args[++i];
        } else if (arg.empty()) {
            UsageError(command, "an empty operand");
            // Nothing parsed so far is handed out: the caller gets either a complete Arguments or
            // none.
            return std::nullopt;
        } else if (arg.size() < 2 || arg[0] != '-') {
            // A lone "-" is shorter than two characters and so counts as an operand, not as an
            // option.
            parsed.operands.push_back(arg);
        } else if (Contains(syntax.options, arg)) {
            parsed.options.push_back(arg);
        } else {
            UsageError(command, "unknown option '" + arg + "'");
            return std::nullopt;
        }
    }
    // The count is checked only after the last word, since options and operands may be mixed in
    // any order.
    if (const std::string problem = OperandCountProblem(syntax.operands, parsed.operands.size());
        !problem.empty()) {
        UsageError(command, problem);
        return std::nullopt;
    }
    return parsed;
}

bool WantsHelp(const std::vector<std::string>& args) {
    // This looks at the raw words, so it has to be asked before ParseArguments, which refuses
    // --help as unknown unless the command's syntax lists it.
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

} // namespace kettrix::tool
