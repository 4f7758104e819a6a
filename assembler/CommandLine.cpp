/*
 * Turns the command words into settings with a small state machine. A value option such as -src
 * only changes the state, and the words after it are stored under that state. Help, version and
 * errors end the loop at once with an exit status; otherwise the required files are checked after
 * the last word.
 */
#include "assembler/CommandLine.h"

#include "common/notice.h"

#include <ostream>

namespace zorp {

namespace {

enum class State { kNormal, kEndian, kDes, kSrc, kOut, kList };

std::string withoutBlanks(const std::string &word) {
    std::string out;
    for (char c : word)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

// Leaves the state alone when it returns false, so the caller can handle the word under the state
// already in force.
bool valueState(const std::string &word, State &state) {
    if (word == "-des" || word == "-d")
        state = State::kDes;
    else if (word == "-src" || word == "-s")
        state = State::kSrc;
    else if (word == "-o")
        state = State::kOut;
    else if (word == "-a")
        state = State::kList;
    else if (word == "-endian" || word == "-e")
        state = State::kEndian;
    else
        return false;
    return true;
}

} // namespace

std::string usageText() {
    return std::string("   ") + " " + orvane::noticeText() + " \n" +
           "usage : zorp [-help] [-version] [-endian] -des desfile -src srcfile [-a listfile] "
           "[-o outfile] \n"
           "\t -help     : Print this help message \n"
           "\t -version  : Print version number \n"
           "\t -endian   : Specify endian, Big or Little\n"
           "\t -des desfile: Specify description file\n"
           "\t -src srcfile: Specify assembly source file\n"
           "\t -o outfile: Specify object code output file.\n"
           "               Currently, simply ignored.\n"
           "\t -debug:   Enable debuggin output.\n";
}

int parseCommandLine(const std::vector<std::string> &words, Settings &settings,
                     const RunStreams &streams) {
    State state = State::kNormal;
    for (const std::string &word : words) {
        const std::string option = withoutBlanks(word);
        // Option words are tested before the state, so they are not taken as file names: "-o -s x"
        // sets the source to x and leaves hasOut unset.
        if (valueState(option, state))
            continue;
        switch (state) {
        case State::kNormal:
            if (option == "-help" || option == "-h") {
                streams.err << usageText();
                return 0;
            }
            if (option == "-version" || option == "-v") {
                streams.out << "zorp 0.2\n";
                return 0;
            }
            if (option == "-debug")
                settings.debug = true;
            else
                streams.out << word;
            break;
        case State::kEndian:
            if (option == "Big" || option == "B" || option == "b")
                settings.littleEndian = false;
            else if (option == "Little" || option == "L" || option == "l")
                settings.littleEndian = true;
            else {
                streams.err << "endian must be Big or Little\n" << usageText();
                return 255;
            }
            // One endian word is enough, so the state ends here. The file states last until the
            // next value option: in "-s a b" the name b replaces a.
            state = State::kNormal;
            break;
        case State::kDes:
            // File names keep the word as given, blanks included; the stripped copy serves for
            // comparing options.
            settings.desFile = word;
            settings.hasDes = true;
            break;
        case State::kSrc:
            settings.srcFile = word;
            settings.hasSrc = true;
            break;
        case State::kOut:
            settings.outFile = word;
            settings.hasOut = true;
            break;
        case State::kList:
            settings.listFile = word;
            settings.hasList = true;
            break;
        }
    }
    // Checked after the loop, so -des and -src may come in either order, and -help needs neither.
    if (!settings.hasDes || !settings.hasSrc) {
        streams.err << usageText();
        return 255;
    }
    return kContinueRun;
}

} // namespace zorp
