// The run shared by the architecture-file converters: command line, parse, checks, output
// name, then the converter's own output.
#ifndef ORDO_CONVERTERDRIVER_H
#define ORDO_CONVERTERDRIVER_H

#include <functional>
#include <ostream>
#include <string>

namespace ordo {

class ArchitectureFile;

// Writes the three usage lines to `err`; returns 0.
int printUsage(const char *program, std::ostream &err);

// Takes the file name from the "-i" pairs (the last wins). False, after the usage, for a word
// in an option position other than "-i" or a final "-i" without a name.
bool parseArguments(int argc, const char *const *argv, std::string &archFile, std::ostream &err);

// The input name without its final ".tr", or the whole name when it does not end so, followed
// by the extension.
std::string outputFileName(const std::string &archFile, const std::string &extension);

struct ConverterBackend {
    const char *extension; // ".xml" or ".des"
    // Whether the quoted texts are read under the XML rule (ArchitectureFile's QuotedTexts).
    bool xmlTexts = false;
    // Writes the head of the output file (the notice lines in the output's comment form).
    std::function<void(std::ostream &)> writeHead;
    // Composes and writes the body; throws orvane::ToolError on a model it cannot write.
    std::function<void(std::ostream &, ArchitectureFile &)> writeBody;
};

// One converter run; returns the exit status. Standard output carries the name of the output
// file once it is written; every message goes to `err`. The output replaces an older file only
// once it is complete.
int runConverter(int argc, const char *const *argv, const ConverterBackend &backend,
                 std::ostream &out, std::ostream &err);

// The runs of ordo-qln and ordo-asm.
int runQln(int argc, const char *const *argv, std::ostream &out, std::ostream &err);
int runAsm(int argc, const char *const *argv, std::ostream &out, std::ostream &err);

} // namespace ordo

#endif
