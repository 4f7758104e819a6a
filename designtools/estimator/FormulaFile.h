// The formula file read once: each key's expression, the keys named twice and the first line
// without a colon, so that every lookup answers as a fresh read of the file would.
#ifndef ORVANE_DESIGNTOOLS_FORMULAFILE_H
#define ORVANE_DESIGNTOOLS_FORMULAFILE_H

#include <string>
#include <unordered_map>

namespace dt {

class FormulaFile {
public:
    // `fileName` is the name the messages give the file.
    FormulaFile(const std::string &text, std::string fileName);

    // The expression of `key`, blanks removed. Throws ToolError for a line without a colon
    // anywhere in the file, for a missing key and for a key defined twice.
    const std::string &expression(const std::string &key) const;
    // The first line without a colon, 0 when there is none.
    int lineWithoutColon() const { return lineWithoutColon_; }

private:
    struct Definition {
        std::string expression; // of the first definition
        int count = 0;
    };
    std::unordered_map<std::string, Definition> definitions_;
    int lineWithoutColon_ = 0; // the first such line, 0 when there is none
    std::string fileName_;
};

} // namespace dt

#endif
