// A description as one validating DOM builder reads it, against the given schema, with none
// of quillon's reader: the reading that quillon's must agree with wherever it accepts.
#ifndef TESTS_COMPILERGEN_VALIDATEDREADING_H
#define TESTS_COMPILERGEN_VALIDATEDREADING_H

#include "compilergen/model/XercesSession.h"
#include "processor.hxx"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <memory>
#include <string>

namespace qgtest {

// The tree, or null when the parser reported an error or threw, or the root is not Processor.
inline std::unique_ptr<Processor_t> validatedReading(const std::string &path,
                                                     const std::string &schemaPath) {
    using namespace xercesc;
    // Neither override throws, so the parser can return normally after an error and the caller has
    // to look at `any`. Warnings are not recorded.
    struct Errors : HandlerBase {
        bool any = false;
        void error(const SAXParseException &) override { any = true; }
        void fatalError(const SAXParseException &) override { any = true; }
    };
    // Declared outside the try block so that it outlives the parser and the handlers, which are
    // destroyed when that block ends.
    const qg::XercesSession session;
    try {
        // The parser keeps plain pointers to the handler and the security manager, so both are
        // declared before it and destroyed after it.
        Errors errors;
        SecurityManager security;
        security.setEntityExpansionLimit(1000000);
        XercesDOMParser parser;
        parser.setErrorHandler(&errors);
        parser.setSecurityManager(&security);
        parser.setValidationScheme(XercesDOMParser::Val_Always);
        parser.setDoNamespaces(true);
        parser.setDoSchema(true);
        // With this off, a schema location named in the document loads nothing; validation rests
        // on the grammar loaded below.
        parser.setLoadSchema(false);
        parser.setLoadExternalDTD(false);
        parser.setDisableDefaultEntityResolution(true);
        // A document may carry a DOCTYPE without being validated against it, since the schema
        // alone decides.
        parser.setSkipDTDValidation(true);
        parser.setCreateCommentNodes(false);
        parser.setCreateEntityReferenceNodes(false);
        parser.setIncludeIgnorableWhitespace(false);
        XMLCh *schema = XMLString::transcode(schemaPath.c_str());
        const LocalFileInputSource schemaSource(schema);
        XMLString::release(&schema);
        // The last argument caches the grammar, and the parse uses it because
        // useCachedGrammarInParse is switched on afterwards.
        if (!parser.loadGrammar(schemaSource, Grammar::SchemaGrammarType, true))
            return nullptr;
        parser.useCachedGrammarInParse(true);
        parser.parse(path.c_str());
        const DOMDocument *document = parser.getDocument();
        const DOMElement *root = document ? document->getDocumentElement() : nullptr;
        // The root must be a Processor element in no namespace; a null document counts as a
        // failure too.
        if (errors.any || !root || root->getNamespaceURI() ||
            !XMLString::equals(root->getLocalName(), u"Processor"))
            return nullptr;
        // The DOM document belongs to the parser, so the tree is built while the parser still
        // exists.
        return std::unique_ptr<Processor_t>(new Processor_t(*root));
    } catch (...) {
        return nullptr;
    }
}

} // namespace qgtest

#endif
