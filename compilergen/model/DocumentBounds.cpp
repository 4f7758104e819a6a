#include "compilergen/model/DocumentBounds.h"

#include "compilergen/model/XercesSession.h"

#include <xercesc/framework/XMLRecognizer.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qg {
namespace {

using namespace xercesc;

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

// One unit of the scanned text per character: a markup character keeps its byte, every other
// character becomes 'x'.
char unitOf(uint32_t code) { return code < 0x80 ? static_cast<char>(code) : 'x'; }

// The units of the bytes from `from` on as `transcoder` decodes them. Bytes it cannot decode
// end the text there, as they end the parser's reading.
void appendTranscoded(std::string &units, const std::string &text, std::size_t from,
                      XMLTranscoder &transcoder) {
    constexpr XMLSize_t kBlock = 16 * 1024;
    std::vector<XMLCh> chars(kBlock);
    std::vector<unsigned char> sizes(kBlock);
    const auto *bytes = reinterpret_cast<const XMLByte *>(text.data());
    try {
        while (from < text.size()) {
            XMLSize_t eaten = 0;
            const XMLSize_t count = transcoder.transcodeFrom(
                bytes + from, text.size() - from, chars.data(), kBlock, eaten, sizes.data());
            for (XMLSize_t i = 0; i < count; ++i)
                units += unitOf(chars[i]);
            if (eaten == 0)
                break;
            from += eaten;
        }
    } catch (const XMLException &) {
    }
}

std::unique_ptr<XMLTranscoder> transcoderFor(XMLRecognizer::Encodings encoding, const XMLCh *name) {
    XMLTransService::Codes code;
    return std::unique_ptr<XMLTranscoder>(
        encoding == XMLRecognizer::OtherEncoding
            ? XMLPlatformUtils::fgTransService->makeNewTranscoderFor(name, code, 16 * 1024)
            : XMLPlatformUtils::fgTransService->makeNewTranscoderFor(encoding, code, 16 * 1024));
}

// The document read in the family of encodings that its first bytes show, as the parser reads
// its XML declaration: each unit stands for `width` bytes after `skip` bytes of a byte order
// mark. A document in UTF-8 or another encoding whose markup characters are single bytes is
// its own units (`asIs`).
struct Probed {
    XMLRecognizer::Encodings encoding = XMLRecognizer::UTF_8;
    bool asIs = true;
    std::string units;
    std::size_t skip = 0, width = 1;
};

Probed probe(const std::string &text) {
    Probed probed;
    const auto *bytes = reinterpret_cast<const XMLByte *>(text.data());
    probed.encoding = XMLRecognizer::basicEncodingProbe(bytes, text.size());
    bool big = false;
    switch (probed.encoding) {
    case XMLRecognizer::UCS_4B:
        big = true;
        [[fallthrough]];
    case XMLRecognizer::UCS_4L:
        probed.width = 4;
        break;
    case XMLRecognizer::UTF_16B:
        big = true;
        [[fallthrough]];
    case XMLRecognizer::UTF_16L:
        probed.width = 2;
        break;
    case XMLRecognizer::EBCDIC:
        // Single bytes, in a code page whose markup characters are no ASCII.
        probed.asIs = false;
        if (const auto transcoder = transcoderFor(probed.encoding, nullptr))
            appendTranscoded(probed.units, text, 0, *transcoder);
        return probed;
    default:
        return probed;
    }
    probed.asIs = false;
    const std::size_t unit = probed.width;
    const bool marked = big ? text.compare(0, unit, std::string(unit - 2, '\0') + "\xfe\xff") == 0
                            : text.compare(0, unit, "\xff\xfe" + std::string(unit - 2, '\0')) == 0;
    probed.skip = marked ? unit : 0;
    probed.units.reserve((text.size() - probed.skip) / unit);
    for (std::size_t at = probed.skip; at + unit <= text.size(); at += unit) {
        uint32_t code = 0;
        for (std::size_t k = 0; k < unit; ++k)
            code |= uint32_t(static_cast<unsigned char>(text[at + (big ? unit - 1 - k : k)]))
                    << (8 * k);
        probed.units += unitOf(code);
    }
    return probed;
}

// The encoding that the XML declaration at `start` names, in capitals as the parser compares
// it, and the end of the declaration; an empty name when there is none.
std::pair<std::u16string, std::size_t> declaredEncoding(const std::string &units,
                                                        std::size_t start) {
    if (units.compare(start, 5, "<?xml") != 0 || start + 5 >= units.size() ||
        !isBlank(units[start + 5]))
        return {};
    const std::size_t close = units.find("?>", start);
    if (close == std::string::npos)
        return {};
    std::size_t at = units.find("encoding", start);
    if (at == std::string::npos || at > close)
        return {u"", close + 2};
    at += 8;
    while (at < close && (isBlank(units[at]) || units[at] == '='))
        ++at;
    const char quote = units[at];
    const std::size_t end = units.find(quote, at + 1);
    if ((quote != '"' && quote != '\'') || end == std::string::npos || end > close)
        return {u"", close + 2};
    std::u16string name;
    for (std::size_t k = at + 1; k < end; ++k)
        name += static_cast<char16_t>(std::toupper(static_cast<unsigned char>(units[k])));
    return {name, close + 2};
}

// Whether `name` is spelt as XML spells encoding names: the parser refuses any other, and the
// transcoding service would copy one of non-ASCII characters into a fixed buffer.
bool isEncodingName(const std::u16string &name) {
    auto letter = [](char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto other = [](char16_t c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    };
    return !name.empty() && letter(name[0]) &&
           std::all_of(name.begin(), name.end(), [&](char16_t c) { return letter(c) || other(c); });
}

// Whether the parser reads on in the probed encoding after a declaration naming `name`: a
// name of the UTF-16 or UCS-4 family keeps the probed byte order (the parser refuses it in
// any other family), and a name of the probed encoding or, for single-byte markup, of UTF-8
// or US-ASCII changes nothing.
bool readsOnAsProbed(const XMLCh *name, XMLRecognizer::Encodings probed) {
    static const XMLCh *const kFamilies[] = {
        XMLUni::fgUTF16EncodingString,  XMLUni::fgUTF16EncodingString2,
        XMLUni::fgUTF16EncodingString3, XMLUni::fgUTF16EncodingString4,
        XMLUni::fgUTF16EncodingString5, XMLUni::fgUTF16EncodingString6,
        XMLUni::fgUTF16EncodingString7, XMLUni::fgUCS4EncodingString,
        XMLUni::fgUCS4EncodingString2,  XMLUni::fgUCS4EncodingString3,
        XMLUni::fgUCS4EncodingString4,  XMLUni::fgUCS4EncodingString5};
    for (const XMLCh *family : kFamilies)
        if (XMLString::equals(name, family))
            return true;
    const XMLRecognizer::Encodings named = XMLRecognizer::encodingForName(name);
    auto singleByte = [](XMLRecognizer::Encodings e) {
        return e == XMLRecognizer::UTF_8 || e == XMLRecognizer::US_ASCII;
    };
    return named == probed || (singleByte(named) && singleByte(probed));
}

// The text that the bounds are counted on: the document's units as the parser decodes them,
// in the probed encoding up to the end of the XML declaration and in the declared one after
// it, transcoded by the parser's own transcoding service. No text when the document is its
// own units; an empty one when the declared encoding is one the parser does not know (the
// parser refuses the document itself).
std::optional<std::string> markupUnits(const std::string &text) {
    Probed probed = probe(text);
    const std::string &units = probed.asIs ? text : probed.units;
    const std::size_t start = probed.asIs && units.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
    const auto [name, end] = declaredEncoding(units, start);
    if (name.empty() || readsOnAsProbed(name.c_str(), probed.encoding))
        return probed.asIs ? std::optional<std::string>() : std::move(probed.units);
    if (!isEncodingName(name))
        return std::string();
    const auto transcoder =
        transcoderFor(XMLRecognizer::encodingForName(name.c_str()), name.c_str());
    if (!transcoder)
        return std::string();
    std::string declared = units.substr(0, end);
    appendTranscoded(declared, text, probed.skip + end * probed.width, *transcoder);
    return declared;
}

} // namespace

std::optional<BoundsViolation> check_document_bounds(const std::string &text) {
    if (text.size() > kMaxDocumentBytes) {
        BoundsViolation violation;
        violation.message =
            "the document is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB";
        return violation;
    }
    const XercesSession session;
    const std::optional<std::string> units = markupUnits(text);
    return BoundsScanner(units ? *units : text).run();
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
