#include "compilergen/writers/ArchcTemplate.h"

#include <cctype>

namespace qg {
namespace {

bool beginsWith(const std::string &line, const char *prefix) {
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// "register : WORD" or "immediate : WORD", blanks around the colon optional; the word is cut
// to the four characters a prefix may hold.
std::string prefixWord(const std::string &line, const char *keyword) {
    std::size_t at = std::char_traits<char>::length(keyword);
    while (at < line.size() && isSpace(line[at]))
        ++at;
    if (at >= line.size() || line[at] != ':')
        return " ";
    ++at;
    while (at < line.size() && isSpace(line[at]))
        ++at;
    std::size_t end = at;
    while (end < line.size() && !isSpace(line[end]))
        ++end;
    if (end == at)
        return " ";
    return line.substr(at, std::min<std::size_t>(end - at, 4));
}

// The template's lines, read whole; the last one only when a line end follows it.
class TemplateLines {
public:
    explicit TemplateLines(const std::string &text) : text_(text) {}
    bool next(std::string &line) {
        const std::size_t end = text_.find('\n', at_);
        if (end == std::string::npos) {
            at_ = text_.size();
            return false;
        }
        line.assign(text_, at_, end - at_);
        at_ = end + 1;
        return true;
    }

private:
    const std::string &text_;
    std::size_t at_ = 0;
};

} // namespace

ArchcTemplate read_archc_template(const std::string &text) {
    ArchcTemplate result;
    TemplateLines lines(text);
    std::string line;
    bool more = lines.next(line);
    if (more && beginsWith(line, "register")) {
        result.register_prefix = prefixWord(line, "register");
        more = lines.next(line);
    }
    if (more && beginsWith(line, "immediate")) {
        result.immediate_prefix = prefixWord(line, "immediate");
        more = lines.next(line);
    }
    // The line current here is passed over; copying starts at the next "/*" line.
    if (more)
        do
            more = lines.next(line);
        while (more && !beginsWith(line, "/*"));
    for (std::vector<std::string> &section : result.sections) {
        while (more) {
            section.push_back(line);
            more = lines.next(line);
            if (more && beginsWith(line, "/*"))
                break;
        }
    }
    return result;
}

} // namespace qg
