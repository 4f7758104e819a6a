#include "compilergen/model/ProcessorDocument.h"

#include "common/tool_error.h"
#include "compilergen/model/DeclarationWithoutDefaults.h"
#include "compilergen/model/DocumentBounds.h"
#include "compilergen/model/XercesSession.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <xsd/cxx/xml/string.hxx>

#include <climits>
#include <memory>
#include <unistd.h>
#include <vector>

namespace qg {

using namespace xercesc;
namespace tree = xsd::cxx::tree;

namespace {

std::string narrow(const XMLCh *text) {
    return text ? xsd::cxx::xml::transcode<char>(text) : std::string();
}

// Writes the parser's errors and fatal errors as they are reported, one line each; warnings
// are dropped. An error without a document identifier (the file could not be opened or read)
// is placed in the file being read. Only the count is kept, so that a document of millions
// of errors takes no memory for them.
class StreamingErrorHandler : public ErrorHandler {
public:
    explicit StreamingErrorHandler(std::ostream &out) : out_(out) {}

    void reading(const std::string &path) { path_ = path; }
    bool empty() const { return count_ == 0; }

    void warning(const SAXParseException &) override {}
    void error(const SAXParseException &e) override { add(e); }
    void fatalError(const SAXParseException &e) override { add(e); }
    void resetErrors() override {}

    void add(const std::string &id, XMLFileLoc line, XMLFileLoc column,
             const std::string &message) {
        out_ << tree::error<char>(tree::severity::error, id, line, column, message) << '\n';
        ++count_;
    }

private:
    void add(const SAXParseException &e) {
        const XMLFileLoc line = e.getLineNumber();
        const XMLFileLoc column = e.getColumnNumber();
        const std::string id = narrow(e.getSystemId());
        add(id.empty() ? path_ : id, line == static_cast<XMLFileLoc>(-1) ? 0 : line,
            column == static_cast<XMLFileLoc>(-1) ? 0 : column, narrow(e.getMessage()));
    }

    std::ostream &out_;
    std::size_t count_ = 0;
    std::string path_;
};

// Limits how far entity references may expand (the classic "billion laughs").
constexpr XMLSize_t kEntityExpansionLimit = 100000;

// The one parse of the document: validates it, writing each error as it is found, and builds
// the document tree while no error has been found, so that a document of many errors takes no
// memory for a tree. Knows how deep it is: entities of the document type declaration can nest
// elements that the scan of the document's own text does not see.
class DocumentReader : public XercesDOMParser {
public:
    explicit DocumentReader(const StreamingErrorHandler &errors)
        : errors_(errors), specified_(8, false) {}

    std::size_t depth() const { return depth_; }

    // The attributes that the schema adds with their default values are left out, those the
    // scanner hands over and those the tree builder would add from the declaration: the
    // description classes, made from the same schema, give the same defaults, and the tree
    // is spared a node and a text for each. Not so where the document declares attributes of
    // its own: the tree would give their defaults where the schema's override them.
    void startElement(const XMLElementDecl &decl, const unsigned int urlId,
                      const XMLCh *const prefix, const RefVectorOf<XMLAttr> &attributes,
                      const XMLSize_t count, const bool isEmpty, const bool isRoot) override {
        ++depth_;
        if (building() && declaresAttributes_) {
            XercesDOMParser::startElement(decl, urlId, prefix, attributes, count, isEmpty, isRoot);
        } else if (building()) {
            specified_.removeAllElements();
            for (XMLSize_t i = 0; i < count; ++i)
                if (attributes.elementAt(i)->getSpecified())
                    // The vector takes no ownership, and the tree builder only reads.
                    specified_.addElement(const_cast<XMLAttr *>(attributes.elementAt(i)));
            XercesDOMParser::startElement(withoutDefaults_.of(decl), urlId, prefix, specified_,
                                          specified_.size(), isEmpty, isRoot);
        }
        // An empty element gets no endElement call of its own.
        if (isEmpty)
            --depth_;
    }
    void endElement(const XMLElementDecl &decl, const unsigned int urlId, const bool isRoot,
                    const XMLCh *const prefix) override {
        depth_ -= depth_ > 0;
        if (building())
            XercesDOMParser::endElement(decl, urlId, isRoot, prefix);
    }
    void attDef(const DTDElementDecl &element, const DTDAttDef &attribute,
                const bool ignoring) override {
        declaresAttributes_ = true;
        XercesDOMParser::attDef(element, attribute, ignoring);
    }
    void docCharacters(const XMLCh *const chars, const XMLSize_t length,
                       const bool cdataSection) override {
        if (building())
            XercesDOMParser::docCharacters(chars, length, cdataSection);
    }
    void ignorableWhitespace(const XMLCh *const chars, const XMLSize_t length,
                             const bool cdataSection) override {
        if (building())
            XercesDOMParser::ignorableWhitespace(chars, length, cdataSection);
    }
    void docPI(const XMLCh *const target, const XMLCh *const data) override {
        if (building())
            XercesDOMParser::docPI(target, data);
    }
    void startEntityReference(const XMLEntityDecl &entity) override {
        if (building())
            XercesDOMParser::startEntityReference(entity);
    }
    void endEntityReference(const XMLEntityDecl &entity) override {
        if (building())
            XercesDOMParser::endEntityReference(entity);
    }

private:
    // Once an error is found the tree is never used: it stops growing.
    bool building() const { return errors_.empty(); }

    const StreamingErrorHandler &errors_;
    RefVectorOf<XMLAttr> specified_; // refers to the scanner's attributes, owns none
    DeclarationsWithoutDefaults withoutDefaults_;
    bool declaresAttributes_ = false;
    std::size_t depth_ = 0;
};

// The name the parser gives a file it opens itself (a relative path made absolute), so that
// every message about the document names it alike.
std::string systemId(const std::string &path) {
    XMLCh *name = XMLString::transcode(path.c_str());
    const LocalFileInputSource file(name);
    XMLString::release(&name);
    return narrow(file.getSystemId());
}

// Parses token by token and stops as soon as the tree would grow too deep. False when the
// parse stopped for the depth; the parser's own errors reach the error handler. The text
// already read is parsed; a file that could not be read is left to the parser to report.
bool parseWithinDepth(DocumentReader &parser, const std::string &path,
                      const BoundedDocument &document) {
    if (!document.read) {
        parser.parse(path.c_str());
        return true;
    }
    XMLPScanToken token;
    const MemBufInputSource source(reinterpret_cast<const XMLByte *>(document.text.data()),
                                   document.text.size(), systemId(path).c_str());
    if (!parser.parseFirst(source, token))
        return true;
    while (parser.depth() <= kMaxElementDepth && parser.parseNext(token)) {
    }
    if (parser.depth() <= kMaxElementDepth)
        return true;
    parser.parseReset(token);
    return false;
}

// Validation against the delivered schema only: schema locations named by the document are
// not followed, and no external DTD or entity is ever opened.
void prepare(DocumentReader &parser, StreamingErrorHandler &handler, SecurityManager &security) {
    parser.setErrorHandler(&handler);
    parser.setSecurityManager(&security);
    parser.setValidationScheme(XercesDOMParser::Val_Always);
    parser.setDoNamespaces(true);
    parser.setDoSchema(true);
    parser.setValidationSchemaFullChecking(false);
    parser.setLoadSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setSkipDTDValidation(true);
    parser.useCachedGrammarInParse(true);
    parser.setCreateCommentNodes(false);
    parser.setCreateEntityReferenceNodes(false);
    parser.setIncludeIgnorableWhitespace(false);
}

// The schema read into the parser's grammar pool, opened here directly (the parser itself
// resolves no entity); a schema that cannot be read is an error.
void loadSchema(DocumentReader &parser, StreamingErrorHandler &handler,
                const std::string &schemaPath) {
    handler.reading(schemaPath);
    XMLCh *schemaName = XMLString::transcode(schemaPath.c_str());
    const LocalFileInputSource schemaSource(schemaName);
    XMLString::release(&schemaName);
    if (!parser.loadGrammar(schemaSource, Grammar::SchemaGrammarType, true) && handler.empty())
        handler.add(schemaPath, 0, 0, "the schema cannot be read");
}

// One parse of the document within the depth bound. Some faults reach the caller as
// exceptions instead of through the error handler (a malformed XML declaration, for one);
// they are reported like the others.
void parseDocument(DocumentReader &parser, StreamingErrorHandler &handler, const std::string &path,
                   const BoundedDocument &input) {
    handler.reading(path);
    try {
        if (!parseWithinDepth(parser, path, input))
            handler.add(systemId(path), 0, 0,
                        "elements nest deeper than " + std::to_string(kMaxElementDepth) +
                            " levels");
    } catch (const XMLException &e) {
        handler.add(path, e.getSrcLine(), 0, narrow(e.getMessage()));
    } catch (const DOMException &e) {
        handler.add(path, 0, 0,
                    e.getMessage() ? narrow(e.getMessage()) : "the document cannot be read");
    } catch (const OutOfMemoryException &) {
        handler.add(path, 0, 0, "out of memory");
    }
}

} // namespace

std::string delivered_schema_path() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return "processor.xsd";
    std::string exe(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) +
           "/processor.xsd";
}

std::unique_ptr<Processor_t> read_processor_document(const std::string &path,
                                                     const std::string &schemaPath,
                                                     std::ostream &errors) {
    XercesSession session;
    StreamingErrorHandler handler(errors);
    SecurityManager security;
    security.setEntityExpansionLimit(kEntityExpansionLimit);

    DocumentReader parser(handler);
    prepare(parser, handler, security);
    loadSchema(parser, handler, schemaPath);
    // The parser's time grows faster than the document beyond these bounds: they are checked
    // before any parse.
    const BoundedDocument input = handler.empty() ? read_bounded_document(path) : BoundedDocument();
    if (const auto &violation = input.violation)
        handler.add(systemId(path), violation->line, violation->column, violation->message);
    if (handler.empty())
        parseDocument(parser, handler, path, input);
    if (!handler.empty()) {
        errors.flush();
        throw orvane::ToolError("", 1);
    }

    const DOMDocument *document = parser.getDocument();
    const DOMElement *root = document ? document->getDocumentElement() : nullptr;
    if (!root)
        throw tree::parsing<char>();
    const std::string name = narrow(root->getLocalName());
    const std::string ns = narrow(root->getNamespaceURI());
    if (name != "Processor" || !ns.empty())
        throw tree::unexpected_element<char>(name, ns, "Processor", "");
    return std::unique_ptr<Processor_t>(new Processor_t(*root));
}

} // namespace qg
