// The command line both programs share: one table of options per program
// (name, kind of argument, accepted range, messages, usage lines) and one
// strict reader over it.
//
// The reader's rules:
//  - an argument that starts with '-' and is not "-" itself nor a negative
//    number is an option; it must be in the table ("-name", or "--name",
//    "--name=value" in GNU style), else the run ends with "Error: unknown
//    option ...", the usage text and status -1;
//  - "-h"/"--help" print the usage text and end with 0, "-version"/"--version"
//    print the version line and end with 0;
//  - "--" ends the options: every argument after it is a plain argument;
//  - a value is the next argument, taken even when it looks like an option;
//    a number is an optional sign and digits and nothing else ("17x" is no
//    number); out of range or no number gives the option's own message;
//  - an optional number (-random [seconds]) takes the next argument only when
//    it is a number and enough plain arguments follow it;
//  - options and plain arguments may come in any order.
// Every message goes to standard output; every error status is -1.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class ArgumentKind {
    None,           // a flag
    Text,           // the next argument, whatever it looks like
    Number,         // the next argument, a whole number in [minimum, maximum]
    OptionalNumber, // a number in [minimum, maximum] when one follows, else nothing
};

struct OptionSpec {
    const char* name;                 // single-dash spelling, "-solve"
    ArgumentKind argument;            // what follows the name
    long long minimum = 0;            // range of a number (inclusive)
    long long maximum = 0;            //
    const char* missingMessage = "";  // the value is missing (whole lines)
    const char* badValueMessage = ""; // no number, or out of range (whole lines)
    const char* help = "";            // its lines of the usage text, "" for none
    bool blankLineBefore = false;     // an empty usage line opens its group
};

// One option as given: its table entry and value (text and, for numbers,
// the value read; hasValue is false for a flag or an optional number left out).
struct GivenOption {
    const OptionSpec* spec = nullptr;
    bool hasValue = false;
    std::string text;
    long long number = 0;
};

struct ProgramCommandLine {
    std::string usageHead;           // usage text before the options' lines
    std::vector<OptionSpec> options; // in the order of the usage text
    std::string usageTail;           // usage text after them
    int plainArguments = 0;          // how many plain arguments a run needs
    std::string programName;         // for the version line
};

// The usage text: head, each option's help lines, tail.
std::string usageText(const ProgramCommandLine& commandLine);

// Reads a whole number: optional sign, then at least one digit, then nothing.
// Values beyond the range of int are clamped, so they stay out of any range.
std::optional<long long> wholeNumber(const std::string& text);

// Called once per option in the order given; returns an exit status to end
// the run there (after printing its message), or nothing to go on.
using OptionHandler = std::function<std::optional<int>(const GivenOption&)>;

// Walks the arguments after the program name. Returns the exit status when
// the run ends on the command line (help, version, an error, or a handler's
// status), or nothing, with the plain arguments in `plain`, in order.
std::optional<int> readCommandLine(int argc, const char* const* argv,
                                   const ProgramCommandLine& commandLine,
                                   const OptionHandler& handler, std::vector<std::string>& plain);

// Prints a message of whole lines and returns -1, the status of every
// command-line error.
int failWith(const char* message);
// An unknown option or a surplus argument: the one-line error, the usage
// text, and -1.
int failWithUsage(const std::string& line, const ProgramCommandLine& commandLine);

// "<program> version <v> (commit <c>), built with <compiler>".
std::string versionLine(const std::string& programName);
