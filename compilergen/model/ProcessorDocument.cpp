#include "compilergen/model/ProcessorDocument.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <xsd/cxx/xml/string.hxx>

#include <climits>
#include <unistd.h>
#include <vector>

namespace qg {

using namespace xercesc;
namespace tree = xsd::cxx::tree;

namespace {

// The platform library lives for one document read, also when the read raises.
class XercesSession {
public:
    XercesSession() { XMLPlatformUtils::Initialize(); }
    ~XercesSession() { XMLPlatformUtils::Terminate(); }
    XercesSession(const XercesSession &) = delete;
    XercesSession &operator=(const XercesSession &) = delete;
};

std::string narrow(const XMLCh *text) {
    return text ? xsd::cxx::xml::transcode<char>(text) : std::string();
}

// Collects the parser's errors and fatal errors in the order reported; warnings are dropped.
// An error without a document identifier (the file could not be opened or read) is placed
// in the file being read.
class CollectingErrorHandler : public ErrorHandler {
public:
    tree::diagnostics<char> diagnostics;

    void reading(const std::string &path) { path_ = path; }

    void warning(const SAXParseException &) override {}
    void error(const SAXParseException &e) override { add(e); }
    void fatalError(const SAXParseException &e) override { add(e); }
    void resetErrors() override {}

private:
    void add(const SAXParseException &e) {
        const XMLFileLoc line = e.getLineNumber();
        const XMLFileLoc column = e.getColumnNumber();
        const std::string id = narrow(e.getSystemId());
        diagnostics.push_back(tree::error<char>(tree::severity::error, id.empty() ? path_ : id,
                                                line == static_cast<XMLFileLoc>(-1) ? 0 : line,
                                                column == static_cast<XMLFileLoc>(-1) ? 0 : column,
                                                narrow(e.getMessage())));
    }

    std::string path_;
};

// Limits how far entity references may expand (the classic "billion laughs").
constexpr XMLSize_t kEntityExpansionLimit = 100000;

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
                                                     const std::string &schemaPath) {
    XercesSession session;
    CollectingErrorHandler handler;
    SecurityManager security;
    security.setEntityExpansionLimit(kEntityExpansionLimit);

    XercesDOMParser parser;
    parser.setErrorHandler(&handler);
    parser.setSecurityManager(&security);
    parser.setValidationScheme(XercesDOMParser::Val_Always);
    parser.setDoNamespaces(true);
    parser.setDoSchema(true);
    parser.setValidationSchemaFullChecking(false);
    parser.setCreateCommentNodes(false);
    parser.setCreateEntityReferenceNodes(false);
    parser.setIncludeIgnorableWhitespace(false);
    // Only the delivered schema validates: schema locations named by the document are not
    // followed, and no external DTD or entity is ever opened.
    parser.setLoadSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setSkipDTDValidation(true);
    parser.useCachedGrammarInParse(true);
    // Opened here directly: the parser itself resolves no entity.
    handler.reading(schemaPath);
    XMLCh *schemaName = XMLString::transcode(schemaPath.c_str());
    const LocalFileInputSource schemaSource(schemaName);
    XMLString::release(&schemaName);
    if (!parser.loadGrammar(schemaSource, Grammar::SchemaGrammarType, true) &&
        handler.diagnostics.empty())
        handler.diagnostics.push_back(tree::error<char>(tree::severity::error, schemaPath, 0, 0,
                                                        "the schema cannot be read"));
    if (handler.diagnostics.empty()) {
        // Some faults reach the caller as exceptions instead of through the error handler
        // (a malformed XML declaration, for one); they are reported like the others.
        handler.reading(path);
        try {
            parser.parse(path.c_str());
        } catch (const XMLException &e) {
            handler.diagnostics.push_back(tree::error<char>(
                tree::severity::error, path, e.getSrcLine(), 0, narrow(e.getMessage())));
        } catch (const DOMException &e) {
            handler.diagnostics.push_back(tree::error<char>(
                tree::severity::error, path, 0, 0,
                e.getMessage() ? narrow(e.getMessage()) : "the document cannot be read"));
        } catch (const OutOfMemoryException &) {
            handler.diagnostics.push_back(
                tree::error<char>(tree::severity::error, path, 0, 0, "out of memory"));
        }
    }
    if (!handler.diagnostics.empty())
        throw tree::parsing<char>(handler.diagnostics);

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
