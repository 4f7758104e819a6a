#include "compilergen/model/DocumentBounds.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qg {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class BoundsScanner {
public:
    explicit BoundsScanner(const std::string &text) : text_(text) {}

    std::optional<BoundsViolation> run() {
        std::size_t at = 0;
        while (!violation_ && at < text_.size()) {
            const std::size_t open = text_.find('<', at);
            if (open == std::string::npos)
                break;
            at = markup(open);
        }
        return violation_;
    }

private:
    bool startsWith(std::size_t at, const char *word) const {
        return text_.compare(at, std::strlen(word), word) == 0;
    }

    // The position just past `word` from `from` on, or the end of the text.
    std::size_t skipPast(std::size_t from, const char *word) const {
        const std::size_t found = text_.find(word, from);
        return found == std::string::npos ? text_.size() : found + std::strlen(word);
    }

    // One piece of markup starting at `open` ('<'); returns where the scan goes on.
    std::size_t markup(std::size_t open) {
        const std::size_t at = open + 1;
        if (startsWith(at, "!--"))
            return skipPast(at + 3, "-->");
        if (startsWith(at, "![CDATA["))
            return skipPast(at + 8, "]]>");
        if (startsWith(at, "?"))
            return skipPast(at + 1, "?>");
        if (startsWith(at, "!"))
            return declaration(at + 1);
        if (startsWith(at, "/")) {
            depth_ -= depth_ > 0;
            return skipPast(at, ">");
        }
        return startTag(open);
    }

    // The document type declaration, its internal subset included: quoted literals,
    // comments and processing instructions inside it may hold any markup character.
    std::size_t declaration(std::size_t at) const {
        std::size_t brackets = 0;
        while (at < text_.size()) {
            const char c = text_[at];
            if (c == '"' || c == '\'') {
                const std::size_t close = text_.find(c, at + 1);
                at = close == std::string::npos ? text_.size() : close + 1;
            } else if (startsWith(at, "<!--")) {
                at = skipPast(at + 4, "-->");
            } else if (startsWith(at, "<?")) {
                at = skipPast(at + 2, "?>");
            } else {
                if (c == '[')
                    ++brackets;
                else if (c == ']' && brackets > 0)
                    --brackets;
                else if (c == '>' && brackets == 0)
                    return at + 1;
                ++at;
            }
        }
        return at;
    }

    std::size_t startTag(std::size_t open) {
        std::size_t at = open + 1;
        std::size_t attributes = 0;
        while (at < text_.size() && !isBlank(text_[at]) && text_[at] != '/' && text_[at] != '>')
            ++at;
        while (at < text_.size()) {
            const char c = text_[at];
            if (c == '>') {
                if (++depth_ > kMaxElementDepth)
                    fail(open, "elements nest deeper than " + std::to_string(kMaxElementDepth) +
                                   " levels");
                return at + 1;
            }
            if (c == '/' && startsWith(at, "/>"))
                return at + 2;
            if (isBlank(c) || c == '/' || c == '=') {
                ++at;
                continue;
            }
            if (c == '"' || c == '\'') {
                const std::size_t close = text_.find(c, at + 1);
                at = close == std::string::npos ? text_.size() : close + 1;
                continue;
            }
            // An attribute: its name, then "=" and its value.
            const std::size_t name = at;
            while (at < text_.size() && !isBlank(text_[at]) && text_[at] != '=' &&
                   text_[at] != '>' && text_[at] != '/')
                ++at;
            const bool declaresNamespace = at - name >= 5 && text_.compare(name, 5, "xmlns") == 0 &&
                                           (at - name == 5 || text_[name + 5] == ':');
            if (++attributes > kMaxAttributes) {
                fail(open,
                     "an element has more than " + std::to_string(kMaxAttributes) + " attributes");
                return text_.size();
            }
            if (declaresNamespace && ++namespaces_ > kMaxNamespaceDeclarations) {
                fail(open, "the document declares more than " +
                               std::to_string(kMaxNamespaceDeclarations) + " namespaces");
                return text_.size();
            }
        }
        return at;
    }

    void fail(std::size_t at, std::string message) {
        BoundsViolation violation;
        violation.line =
            1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + at, '\n'));
        const std::size_t lineStart = text_.rfind('\n', at == 0 ? 0 : at - 1);
        violation.column = lineStart == std::string::npos || at == 0 ? at + 1 : at - lineStart;
        violation.message = std::move(message);
        violation_ = std::move(violation);
    }

    const std::string &text_;
    std::size_t depth_ = 0;
    std::size_t namespaces_ = 0;
    std::optional<BoundsViolation> violation_;
};

// The document's characters one byte each when it is written in UTF-16 or UCS-4 (found by
// its byte order mark or by how its first "<?" is spelt, as XML readers find it): markup
// characters keep their byte, every other character becomes 'x'. Empty for a document whose
// markup characters are single bytes already.
std::string singleByteUnits(const std::string &text) {
    auto starts = [&](const char *bytes, std::size_t n) {
        return text.size() >= n && text.compare(0, n, bytes, n) == 0;
    };
    std::size_t unit = 0, skip = 0;
    bool big = false;
    if (starts("\0\0\xfe\xff", 4) || starts("\0\0\0<", 4))
        unit = 4, big = true, skip = text[3] == '<' ? 0 : 4;
    else if (starts("\xff\xfe\0\0", 4) || starts("<\0\0\0", 4))
        unit = 4, skip = text[0] == '<' ? 0 : 4;
    else if (starts("\xfe\xff", 2) || starts("\0<\0?", 4))
        unit = 2, big = true, skip = text[0] == '\0' ? 0 : 2;
    else if (starts("\xff\xfe", 2) || starts("<\0?\0", 4))
        unit = 2, skip = text[0] == '<' ? 0 : 2;
    if (unit == 0)
        return "";
    std::string units;
    units.reserve((text.size() - skip) / unit);
    for (std::size_t at = skip; at + unit <= text.size(); at += unit) {
        uint32_t code = 0;
        for (std::size_t k = 0; k < unit; ++k)
            code |= uint32_t(static_cast<unsigned char>(text[at + (big ? unit - 1 - k : k)]))
                    << (8 * k);
        units += code < 0x80 ? static_cast<char>(code) : 'x';
    }
    return units;
}

} // namespace

std::optional<BoundsViolation> check_document_bounds(const std::string &text) {
    if (text.size() > kMaxDocumentBytes) {
        BoundsViolation violation;
        violation.message =
            "the document is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB";
        return violation;
    }
    const std::string units = singleByteUnits(text);
    return BoundsScanner(units.empty() ? text : units).run();
}

BoundedDocument read_bounded_document(const std::string &path) {
    BoundedDocument document;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return document;
    std::string &text = document.text;
    std::size_t done = 0;
    bool failed = false;
    while (done <= kMaxDocumentBytes) {
        if (text.size() == done)
            text.resize(std::min(std::max(2 * done, std::size_t(1) << 16), kMaxDocumentBytes + 1));
        const ssize_t got = read(fd, &text[done], text.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        failed = got < 0;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    text.resize(failed ? 0 : done);
    document.read = !failed;
    if (document.read)
        document.violation = check_document_bounds(text);
    return document;
}

} // namespace qg
