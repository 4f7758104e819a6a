/*
 * Turns the program's arguments into mode flags and a list of input files, and prints the version
 * and help texts. The parser takes options one by one from getopt_long, finds the matching row in
 * a table of modes and sets that row's flag through a member pointer. Help and version end the
 * parse at once; an unknown or repeated option ends it with failure. getopt keeps its position in
 * global variables, so two parses must not run at the same time.
 */
#include "compilergen/driver/CommandLine.h"

#include <getopt.h>

namespace qg {
namespace {

struct ModeOption {
    const char *longName;
    char shortName; // 0: none
    int CommandLineOptions::*flag;
};

// A new mode also needs its entry in kLongOptions and the help text, and a short letter needs a
// place in the getopt_long string.
const ModeOption kModes[] = {
    {"archc", 'A', &CommandLineOptions::archc},
    {"binutils", 'B', &CommandLineOptions::binutils},
    {"compiler", 'C', &CommandLineOptions::compiler},
    {"html", 0, &CommandLineOptions::html},
    {"behavior-template", 0, &CommandLineOptions::behavior_template},
};

// getopt_long values for the options without a short form.
constexpr int kHtml = 256;
// Values above 255 cannot be mistaken for the character of a short option, which getopt_long
// returns in the same way.
constexpr int kBehaviorTemplate = 257;

} // namespace

void command_line_print_version(std::ostream &out) {
    out << "Quillon"
        << " "
        << " build 090129\n";
}

void command_line_print_help(std::ostream &out) {
    command_line_print_version(out);
    out << "\nUsage: Quillon [OPTIONS]... [FILES]...\n\n"
        << "  -h, --help               Print help and exit\n"
        << "  -V, --version            Print version and exit\n"
        << "  -A, --archc              Generate ArchC model files.  (default=off)\n"
        << "  -B, --binutils           Generate source code fragments for binary utilities. \n"
        << std::string(30, ' ') << "(default=off)\n"
        << "  -C, --compiler           Generate source code fragments for a C compiler \n"
        << std::string(29, ' ') << "based on GCC.  (default=off)\n"
        << "      --html               Generate document on instructions.  (default=off)\n"
        << "      --behavior-template  Generate instruction behavior template file.  \n"
        << std::string(29, ' ') << "(default=off)\n";
}

ParseOutcome command_line_parse(int argc, char **argv, CommandLineOptions &options,
                                std::ostream &out, std::ostream &err) {
    // Clears what an earlier parse left, which would otherwise count as an option given twice.
    options = CommandLineOptions();
    static const option kLongOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"archc", no_argument, nullptr, 'A'},
        {"binutils", no_argument, nullptr, 'B'},
        {"compiler", no_argument, nullptr, 'C'},
        {"html", no_argument, nullptr, kHtml},
        {"behavior-template", no_argument, nullptr, kBehaviorTemplate},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 1;
    optind = 0; // restart the scan from the first argument
    const char *program = argc > 0 ? argv[0] : "quillon";
    for (;;) {
        const int c = getopt_long(argc, argv, "hVABC", kLongOptions, nullptr);
        if (c == -1)
            break;
        // Acts as soon as it is met: options after it are not looked at, while an error before it
        // has already ended the parse.
        if (c == 'h') {
            command_line_print_help(out);
            return ParseOutcome::ExitSuccess;
        }
        if (c == 'V') {
            command_line_print_version(out);
            return ParseOutcome::ExitSuccess;
        }
        const ModeOption *mode = nullptr;
        // A row without a letter is told apart by its flag, and any but html is taken for
        // kBehaviorTemplate, so a third such mode needs its own value here.
        for (const ModeOption &m : kModes)
            if ((m.shortName && c == m.shortName) ||
                (!m.shortName &&
                 c == (m.flag == &CommandLineOptions::html ? kHtml : kBehaviorTemplate)))
                mode = &m;
        if (!mode)
            return ParseOutcome::ExitFailure; // getopt_long has said why
        // Both spellings set the same flag, so "-A --archc" is refused just like "-A -A".
        if (options.*mode->flag) {
            if (mode->shortName)
                err << program << ": `--" << mode->longName << "' (`-" << mode->shortName
                    << "') option given more than once\n";
            else
                err << program << ": `--" << mode->longName << "' option given more than once\n";
            return ParseOutcome::ExitFailure;
        }
        options.*mode->flag = 1;
    }
    // By default glibc's getopt_long moves the other arguments behind the options, so file names
    // given between options are collected here too.
    for (int i = optind; i < argc; ++i)
        options.inputs.push_back(argv[i]);
    return ParseOutcome::Run;
}

} // namespace qg
