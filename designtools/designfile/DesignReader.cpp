#include "designtools/designfile/DesignReader.h"

#include "DesignGrammar.hpp"
#include "designtools/DesignError.h"
#include "designtools/designfile/DesignParseState.h"

#include "common/file_handle.h"

struct yy_buffer_state;
int rwdesignlex_init_extra(dt::DesignParseState *extra, void **scanner);
int rwdesignlex_destroy(void *scanner);
yy_buffer_state *rwdesign_scan_bytes(const char *bytes, int length, void *scanner);

namespace dt {
namespace {

// The header of "//" lines ends at the first line that does not begin with them.
std::size_t skipCommentHeader(const std::string &text) {
    std::size_t pos = 0;
    while (text.compare(pos, 2, "//") == 0) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            return text.size();
        pos = end + 1;
    }
    return pos;
}

class Scanner {
public:
    explicit Scanner(DesignParseState &state) { rwdesignlex_init_extra(&state, &handle_); }
    ~Scanner() { rwdesignlex_destroy(handle_); }
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;
    void *handle() const { return handle_; }

private:
    void *handle_ = nullptr;
};

} // namespace

DesignTree rw_parse_design_text(const std::string &text, std::ostream &out, std::ostream &err,
                                Dialect dialect) {
    const std::size_t start = skipCommentHeader(text);
    if (text.size() - start > static_cast<std::size_t>(INT32_MAX))
        throw DesignError("design file too large\n");
    DesignParseState state{out, err, 1, nullptr, {}, nullptr, dialect == Dialect::Converter};
    Scanner scanner(state);
    state.scanner = scanner.handle();
    rwdesign_scan_bytes(text.data() + start, static_cast<int>(text.size() - start),
                        scanner.handle());
    if (rwdesignparse(state) != 0 || !state.error.empty()) {
        rw_free_tree(state.root);
        if (state.error == "memory exhausted" && dialect == Dialect::Estimator)
            state.error = "parser stack overflow";
        throw DesignError(format("%d: %s\n", state.line,
                                 state.error.empty() ? "syntax error" : state.error.c_str()));
    }
    return DesignTree(state.root);
}

DesignTree rw_read_design_file(const std::string &path, std::ostream &out, std::ostream &err,
                               Dialect dialect) {
    std::string text;
    if (orvane::readWholeFile(path.c_str(), text) != orvane::ReadStatus::Ok)
        throw DesignError(format("can't open: %s\n", path.c_str()));
    return rw_parse_design_text(text, out, err, dialect);
}

} // namespace dt
