/*
 * Parses the whole formula text once in the constructor and answers lookups from a map. The
 * constructor does not throw for a bad line or a repeated key; it records them, and expression()
 * raises the error at lookup.
 */
#include "designtools/estimator/FormulaFile.h"

#include "common/tool_error.h"

#include <algorithm>

namespace dt {

FormulaFile::FormulaFile(const std::string &text, std::string fileName)
    : fileName_(std::move(fileName)) {
    std::size_t start = 0;
    // Every line counts towards the number, comments and empty ones too, so a message gives the
    // position in the file.
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Tested before blanks are removed: a line of blanks alone is not empty here and counts as
        // one without a colon.
        if (line.empty() || line[0] == '#')
            continue;
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            if (lineWithoutColon_ == 0)
                lineWithoutColon_ = number;
            continue;
        }
        // Only the first colon separates: "a:b:c" gives key "a" and expression "b:c".
        Definition &definition = definitions_[line.substr(0, colon)];
        if (definition.count++ == 0)
            definition.expression = line.substr(colon + 1);
    }
}

const std::string &FormulaFile::expression(const std::string &key) const {
    // Checked before the key, so one such line fails every lookup, even of a well-formed key.
    if (lineWithoutColon_ != 0)
        throw orvane::ToolError(orvane::format("ERROR : Cannot find \":\" in %s,line%d\n",
                                               fileName_.c_str(), lineWithoutColon_),
                                1);
    const auto found = definitions_.find(key);
    if (found == definitions_.end())
        throw orvane::ToolError(orvane::format("ERROR : Cannot find kye \"%s\" in %s\n",
                                               key.c_str(), fileName_.c_str()),
                                1);
    if (found->second.count > 1)
        throw orvane::ToolError(orvane::format("ERROR : There are two more than \"%s\" in %s\n",
                                               key.c_str(), fileName_.c_str()),
                                1);
    return found->second.expression;
}

} // namespace dt
