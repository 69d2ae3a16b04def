// The strict command-line reader over a program's option table.
#include "apps/common/OptionTable.h"

#include <cstdio>
#include <cstring>

#include "core/Version.h"

namespace {

// Reads a program's arguments against its table of options. readCommandLine walks argv once: an
// argument is either kept as plain or looked up with findOption, given its value, checked against
// the entry's range and passed to the handler at once. Handlers for earlier options have therefore
// already run when a later argument ends the run with an error or the help text.
// plainArgumentsFrom looks ahead without changing anything and is needed only to decide whether an
// optional number is a value or a plain argument.
bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// "-" alone (standard input) and negative numbers are plain arguments.
bool looksLikeOption(const char* argument) {
    // "--" counts as an option here, so both callers test for it separately. "-5" is plain because
    // its second character is a digit.
    return argument[0] == '-' && argument[1] != '\0' && !isDigit(argument[1]);
}

// Expects the single-dash spelling; the first entry wins if a name occurs twice. The pointer leads
// into commandLine.options, so that vector must stay unchanged while a GivenOption refers to it.
const OptionSpec* findOption(const ProgramCommandLine& commandLine, const std::string& name) {
    for (const OptionSpec& spec : commandLine.options)
        if (name == spec.name) return &spec;
    return nullptr;
}

// Plain arguments from argv[from] on, as the reader would find them: values
// of options that take one are skipped, everything after "--" counts.
int plainArgumentsFrom(int from, int argc, const char* const* argv,
                       const ProgramCommandLine& commandLine) {
    int count = 0;
    for (int i = from; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--") == 0) return count + (argc - i - 1);
        if (!looksLikeOption(argument)) {
            ++count;
            continue;
        }
        // Drops one of two dashes, so "--solve" is looked up as "-solve".
        std::string name = argument[1] == '-' ? argument + 1 : argument;
        // The value is attached, so the next argument does not belong to this option and must not
        // be skipped.
        if (name.find('=') != std::string::npos) continue;
        const OptionSpec* spec = findOption(commandLine, name);
        if (spec != nullptr &&
            (spec->argument == ArgumentKind::Text || spec->argument == ArgumentKind::Number))
            ++i;
    }
    return count;
}

} // namespace

std::string usageText(const ProgramCommandLine& commandLine) {
    std::string text = commandLine.usageHead;
    for (const OptionSpec& spec : commandLine.options) {
        // Tested before the empty line is added, so an option without help text leaves no gap in
        // the usage.
        if (spec.help[0] == '\0') continue;
        if (spec.blankLineBefore) text += "\n";
        text += spec.help;
    }
    return text + commandLine.usageTail;
}

std::optional<long long> wholeNumber(const std::string& text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Catches an empty text as well as a sign with no digit after it.
    if (at == text.size()) return std::nullopt;
    long long value = 0;
    for (; at < text.size(); ++at) {
        if (!isDigit(text[at])) return std::nullopt;
        // Stops growing once past 2147483648, so the value never exceeds 21474836489 and cannot
        // overflow however long the text is. The loop still visits the remaining characters, so a
        // letter after many digits is rejected. "99999999999" ends up clamped to 2147483647.
        if (value <= 2147483648LL) value = 10 * value + (text[at] - '0');
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return 2147483647LL;
    if (value < -2147483648LL) return -2147483648LL;
    return value;
}

int failWith(const char* message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
    return -1;
}

// Unlike failWith, this takes the line without its line end and adds it.
int failWithUsage(const std::string& line, const ProgramCommandLine& commandLine) {
    std::fputs((line + "\n" + usageText(commandLine)).c_str(), stdout);
    std::fflush(stdout);
    return -1;
}

std::string versionLine(const std::string& programName) {
    return programName + " version " + kSweeperVersion + " (commit " + kSweeperCommit +
           "), built with " + kSweeperCompiler;
}

std::optional<int> readCommandLine(int argc, const char* const* argv,
                                   const ProgramCommandLine& commandLine,
                                   const OptionHandler& handler, std::vector<std::string>& plain) {
    plain.clear();
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (optionsEnded || !looksLikeOption(argument)) {
            plain.emplace_back(argument);
            continue;
        }
        if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        // GNU spellings: "--name" and "--name=value" stand for "-name".
        const bool gnu = argument[1] == '-';
        std::string name = gnu ? argument + 1 : argument;
        std::optional<std::string> attached;
        // Only the double-dash form is split, at the first '='. "--name=5" becomes "-name" with
        // value "5", while "-name=5" keeps its whole text as the name. "--name=" attaches an empty
        // value, which is no number.
        if (const std::size_t equals = name.find('='); gnu && equals != std::string::npos) {
            attached = name.substr(equals + 1);
            name.resize(equals);
        }
        // Handled before the table lookup, so the help and version options need no entry there.
        if (name == "-h" || name == "-help") {
            std::fputs(usageText(commandLine).c_str(), stdout);
            std::fflush(stdout);
            return 0;
        }
        if (name == "-version") {
            std::puts(versionLine(commandLine.programName).c_str());
            std::fflush(stdout);
            return 0;
        }
        const OptionSpec* spec = findOption(commandLine, name);
        if (spec == nullptr)
            return failWithUsage(std::string("Error: unknown option ") + argument + ".",
                                 commandLine);

        GivenOption given;
        given.spec = spec;
        if (spec->argument == ArgumentKind::None) {
            if (attached)
                return failWithUsage("Error: option " + name + " takes no value.", commandLine);
        } else if (spec->argument == ArgumentKind::OptionalNumber) {
            // An attached value is always taken. A separate number is taken only if the plain
            // arguments so far and those still ahead reach the required count. With one required,
            // "-random 5 file" finds one after the 5 and takes it as the value; "-random 5" finds
            // none, so 5 stays plain.
            if (attached) {
                given.hasValue = true;
                given.text = *attached;
            } else if (i + 1 < argc && wholeNumber(argv[i + 1]) &&
                       static_cast<int>(plain.size()) +
                               plainArgumentsFrom(i + 2, argc, argv, commandLine) >=
                           commandLine.plainArguments) {
                given.hasValue = true;
                given.text = argv[++i];
            }
        } else {
            if (attached) {
                given.text = *attached;
            } else {
                if (i + 1 >= argc) return failWith(spec->missingMessage);
                given.text = argv[++i];
            }
            given.hasValue = true;
        }
        // Skips flags and omitted optional numbers, which have no value, and text, which may be
        // anything. The test for a missing number comes first because the range tests read it.
        if (given.hasValue && spec->argument != ArgumentKind::Text) {
            const std::optional<long long> number = wholeNumber(given.text);
            if (!number || *number < spec->minimum || *number > spec->maximum)
                return failWith(spec->badValueMessage);
            given.number = *number;
        }
        // A status from the handler ends the walk here, leaving later arguments unread and `plain`
        // only partly filled.
        if (const std::optional<int> status = handler(given)) return status;
    }
    // The number of plain arguments is not compared with plainArguments here; `plain` may hold
    // fewer or more, and the check is left to the caller.
    return std::nullopt;
}
