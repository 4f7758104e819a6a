/*
 * Gives tests a way to run the assembler as a separate process and look at its status and output.
 * A run gets its own temporary directory, which receives the source and, where needed, a
 * description; the program starts in that directory, so the source can be named plainly as prog.s.
 * The captured output is then cut into leading notices and the rest, from which the listing rows
 * can be taken.
 */
#include "tests/assembler/AssemblerRunner.h"

#include <sstream>

namespace asmtest {

using testing_support::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;

std::string fixture(const std::string &name) {
    // An empty name and an absolute path are returned as they are, which lets callers that supply
    // their own description pass an empty one.
    return name.empty() || name[0] == '/' ? name : std::string(ASM_FIXTURES) + "/" + name;
}

namespace {

AsmRun split(const testing_support::RunResult &result) {
    AsmRun run;
    run.status = result.status;
    run.err = result.err;
    std::size_t at = 0;
    // Takes at most two complete lines that begin with "// ". The first line that does not match
    // ends the loop and stays in out with all that follows it.
    for (int i = 0; i < 2 && at != std::string::npos; ++i) {
        const std::size_t end = result.out.find('\n', at);
        if (end == std::string::npos || result.out.compare(at, 3, "// ") != 0)
            break;
        at = end + 1;
    }
    run.notices = result.out.substr(0, at);
    run.out = result.out.substr(at);
    return run;
}

} // namespace

AsmRun assemble(const std::string &des, const std::string &source,
                const std::vector<std::string> &extra, const std::string &description) {
    TempDir dir;
    writeFile(dir.path() / "prog.s", source);
    std::string desPath = fixture(des);
    if (!description.empty()) {
        desPath = (dir.path() / "desc.des").string();
        writeFile(desPath, description);
    }
    // Options go first: after -src every further word would be a source name.
    std::vector<std::string> args = extra;
    args.insert(args.end(), {"-des", desPath, "-src", "prog.s"});
    return split(runProgram(ZORP, args, dir.path()));
}

AsmRun runWords(const std::vector<std::string> &words, const std::string &source) {
    TempDir dir;
    writeFile(dir.path() / "prog.s", source);
    writeFile(dir.path() / "tiny.des", testing_support::readFile(fixture("tiny.des")));
    return split(runProgram(ZORP, words, dir.path()));
}

std::vector<std::string> sourceRows(const std::string &listing) {
    std::vector<std::string> rows;
    std::istringstream in(listing);
    std::string line;
    // Empty lines before the header do not end the search, as they count only once the header has
    // been seen.
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("LineNo", 0) == 0) {
            inside = true;
            continue;
        }
        if (inside && line.empty())
            break;
        if (inside)
            rows.push_back(line);
    }
    return rows;
}

} // namespace asmtest
