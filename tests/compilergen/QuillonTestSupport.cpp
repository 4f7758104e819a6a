/*
 * Runs quillon inside the test process and hands back its exit status, output and messages for
 * comparison. A test wraps its XML with the document helpers, and the text is written to a scratch
 * folder and run from there, or an existing file is run directly. Both ways end in the same call
 * to run_quillon. The macro reader then picks single m4 definitions out of the captured stream.
 */
#include "QuillonTestSupport.h"

#include "compilergen/driver/QuillonMain.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/WorkingFolder.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace qgtest {

// The body goes in unchanged, so callers escape markup characters themselves.
std::string document(const std::string &body) {
    return "<?xml version=\"1.0\"?>\n<Processor "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:noNamespaceSchemaLocation=\"./processor.xsd\">\n" +
           body + "</Processor>\n";
}

std::string description(const std::string &registers, const std::string &insns,
                        const std::string &nickname) {
    return document("<name>Tiny</name><nickname>" + nickname + "</nickname>" + registers +
                    "<insn_length>16</insn_length>" + insns);
}

using testing_support::WorkingFolder;

QuillonRun runQuillonOnFile(const std::string &path, std::vector<std::string> args,
                            const std::string &folder) {
    // A document whose folder is not there is run where the test runs.
    const std::filesystem::path where = folder.empty()
                                            ? std::filesystem::absolute(path).parent_path()
                                            : std::filesystem::path(folder);
    // The optional outlives the if, so the folder object exists until the run is over.
    std::optional<WorkingFolder> working;
    if (std::filesystem::is_directory(where))
        working.emplace(where);
    std::vector<std::string> words{"quillon"};
    words.insert(words.end(), args.begin(), args.end());
    words.push_back(path);
    // The pointers refer into `words`, which must not change from here on. The closing null
    // follows the convention for argv and isn't counted in the size passed.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    const int status =
        qg::run_quillon(static_cast<int>(words.size()), argv.data(), out, err, QG_SCHEMA);
    // The path of the temporary document is replaced by a fixed name in messages.
    std::string errText = err.str();
    for (std::size_t at; (at = errText.find(path)) != std::string::npos;)
        errText.replace(at, path.size(), "desc.xml");
    return {status, out.str(), errText};
}

QuillonRun runQuillon(const std::string &xml, std::vector<std::string> args,
                      const std::vector<std::pair<std::string, std::string>> &sideFiles) {
    const testing_support::TempDir scratch;
    const std::filesystem::path &dir = scratch.path();
    const std::string path = (dir / "desc.xml").string();
    // The temporary stream closes at the end of the statement, so the file is complete before
    // quillon reads it.
    std::ofstream(path) << xml;
    for (const auto &file : sideFiles)
        std::ofstream(dir / file.first) << file.second;
    return runQuillonOnFile(path, std::move(args));
}

// Unlike a reader that expects a line end behind the opening quotes, this one keeps whatever
// follows them, a leading line end included.
std::string macro(const std::string &stream, const std::string &name) {
    const std::string head = "m4_define(<<<<" + name + ">>>>,<<<<";
    const std::size_t begin = stream.find(head);
    if (begin == std::string::npos)
        return "<missing>";
    const std::size_t start = begin + head.size();
    return stream.substr(start, stream.find(">>>>)\n", start) - start);
}

} // namespace qgtest
