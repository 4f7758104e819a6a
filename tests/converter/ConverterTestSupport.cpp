/*
 * Runs the converters and the parser in-process for the tests and prepares the texts that go in
 * and come out. Fixture text read from disk can be changed by an exact-match replacement, then
 * parsed or converted, and a run hands back its status and both streams as one value. A search
 * text that is absent throws, so no test goes on with an unchanged fixture.
 */
#include "ConverterTestSupport.h"

#include "common/notice.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace ordotest {

bool fileExists(const std::string &path) { return std::filesystem::exists(path); }

std::string fixture(const std::string &name) {
    return readFile(std::string(CONVERTER_FIXTURES) + "/" + name);
}

std::string edit(std::string text, const std::string &from, const std::string &to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("edit: not found: " + from);
    return text.replace(at, from.size(), to);
}

int lineOf(const std::string &text, const std::string &needle) {
    const std::size_t at = text.find(needle);
    if (at == std::string::npos)
        throw std::runtime_error("lineOf: not found: " + needle);
    int line = 1;
    for (std::size_t i = 0; i < at; ++i)
        line += text[i] == '\n';
    return line;
}

RunResult runTool(Runner runner, const std::vector<std::string> &arguments) {
    // Holds pointers into `arguments`, which outlives the call.
    std::vector<const char *> argv{"ordo"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    std::ostringstream out, err;
    const int status = runner(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

Parsed parseText(const std::string &text) {
    Parsed parsed{std::make_unique<ordo::ArchitectureFile>()};
    parsed.model->parseText(text);
    return parsed;
}

std::string withoutNotice(const std::string &text) {
    std::istringstream in(text);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.find(orvane::kGeneratedBy) == std::string::npos &&
            line.find(orvane::noticeText()) == std::string::npos)
            kept += line + "\n";
    return kept;
}

} // namespace ordotest
