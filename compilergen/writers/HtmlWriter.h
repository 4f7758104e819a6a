// The XHTML instruction reference (--html).
#ifndef ORVANE_COMPILERGEN_HTMLWRITER_H
#define ORVANE_COMPILERGEN_HTMLWRITER_H

#include <string>

namespace qg {

class ProcessorDescription;

class HtmlWriter {
public:
    explicit HtmlWriter(ProcessorDescription &description) : description_(description) {}
    void write();
    void write_head(std::string &out);
    void write_foot(std::string &out);

private:
    ProcessorDescription &description_;
};

// The text with & < > " ' written as character references.
std::string escape_markup(const std::string &text);

} // namespace qg

#endif
