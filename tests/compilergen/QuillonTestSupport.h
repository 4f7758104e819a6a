// Runs quillon in-process on a document written into a fresh directory.
#ifndef TESTS_COMPILERGEN_QUILLONTESTSUPPORT_H
#define TESTS_COMPILERGEN_QUILLONTESTSUPPORT_H

#include <string>
#include <vector>

namespace qgtest {

struct QuillonRun {
    int status;
    std::string out;
    std::string err;
};

// A description document: the root with the schema reference, then `body`.
std::string document(const std::string &body);

// A minimal valid body with the given registers, groups and instructions spliced in.
std::string description(const std::string &registers, const std::string &insns,
                        const std::string &nickname = "tiny");

// Writes `xml` as desc.xml in a fresh directory and runs quillon there with `args` then that
// path. `sideFiles` are written beside it (name, content).
QuillonRun runQuillon(const std::string &xml, std::vector<std::string> args = {},
                      const std::vector<std::pair<std::string, std::string>> &sideFiles = {});

// Runs quillon on an existing document in `folder`, where the side files it names are looked
// for: the document's own folder when empty (or where the test runs when it does not exist).
QuillonRun runQuillonOnFile(const std::string &path, std::vector<std::string> args = {},
                            const std::string &folder = "");

// The text of one macro in a stream ("<missing>" when it is not defined).
std::string macro(const std::string &stream, const std::string &name);

} // namespace qgtest

#endif
