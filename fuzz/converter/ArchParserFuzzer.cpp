// Fuzz target: any bytes as an architecture file, through the parser, the checks and both
// description writers. A refusal must be an orvane::ToolError, never a crash or a leak; an
// assembler description that ordo-asm writes must read in the assembler and write back to the
// same text; and an XML description that ordo-qln writes (its quoted texts read under the XML
// rule) must be valid against the compiler generator's schema.
#include "assembler/desc/DescReader.h"
#include "assembler/desc/DescWriter.h"
#include "common/tool_error.h"
#include "converter/archlang/ArchitectureFile.h"
#include "converter/AsmDescWriter.h"
#include "converter/CheckVisitor.h"
#include "converter/QlnDescWriter.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

namespace {

// The body that ordo-asm writes after its comment lines, or empty when it refuses the model.
std::string assemblerDescription(ordo::ArchitectureFile &model) {
    std::ostringstream out;
    try {
        ordo::AsmDescWriter writer(out, model.getStorages(), model.getInstructionTypes(),
                                   model.getInstructions());
        writer.flush();
    } catch (const orvane::ToolError &) {
        return {};
    }
    return out.str();
}

[[noreturn]] void fault(const char *what, const std::string &detail) {
    std::fprintf(stderr, "%s%s\n", what, detail.c_str());
    std::abort();
}

// The first error of a validation, with its place in the document.
class FirstError : public xercesc::ErrorHandler {
public:
    std::string message;
    void warning(const xercesc::SAXParseException &) override {}
    void error(const xercesc::SAXParseException &e) override { keep(e); }
    void fatalError(const xercesc::SAXParseException &e) override { keep(e); }
    void resetErrors() override { message.clear(); }

private:
    void keep(const xercesc::SAXParseException &e) {
        if (!message.empty())
            return;
        char *text = xercesc::XMLString::transcode(e.getMessage());
        message = "line " + std::to_string(e.getLineNumber()) + " column " +
                  std::to_string(e.getColumnNumber()) + ": " + (text ? text : "");
        xercesc::XMLString::release(&text);
    }
};

void checkAssemblerReadsBack(const std::string &description) {
    zorp::DescTables tables;
    try {
        zorp::readDescription(description, "fuzz.des", tables);
    } catch (const std::exception &error) {
        fault("the assembler refuses what ordo-asm wrote: ", error.what());
    }
    const std::string again = zorp::writeDescription(tables);
    if (again != description)
        fault("the assembler writes the description back differently:\n", again);
}

// A validating parser with the schema loaded once for the whole run.
class SchemaValidator {
public:
    SchemaValidator() {
        xercesc::XMLPlatformUtils::Initialize();
        parser_ = new xercesc::XercesDOMParser;
        parser_->setErrorHandler(&errors_);
        parser_->setValidationScheme(xercesc::XercesDOMParser::Val_Always);
        parser_->setDoNamespaces(true);
        parser_->setDoSchema(true);
        parser_->setLoadSchema(false);
        parser_->setLoadExternalDTD(false);
        parser_->setDisableDefaultEntityResolution(true);
        parser_->useCachedGrammarInParse(true);
        const char *const schema = ORVANE_SOURCE_DIR "/compilergen/processor.xsd";
        XMLCh *name = xercesc::XMLString::transcode(schema);
        const xercesc::LocalFileInputSource source(name);
        xercesc::XMLString::release(&name);
        if (!parser_->loadGrammar(source, xercesc::Grammar::SchemaGrammarType, true) ||
            !errors_.message.empty())
            fault("cannot load the schema: ", schema + ("\n" + errors_.message));
    }
    // The first error of the document, or an empty text for a valid one.
    std::string validate(const std::string &document) {
        errors_.resetErrors();
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte *>(document.data()),
                                                document.size(), "fuzz.xml");
        try {
            parser_->parse(source);
        } catch (const xercesc::XMLException &) {
            errors_.message = "the parser raised an XML exception";
        } catch (const xercesc::DOMException &) {
            errors_.message = "the parser raised a DOM exception";
        }
        parser_->resetDocumentPool();
        return errors_.message;
    }

private:
    FirstError errors_;
    xercesc::XercesDOMParser *parser_; // lives for the whole process, as the platform does
};

// The document that ordo-qln writes from the model, when it writes one.
void checkXmlIsValid(ordo::ArchitectureFile &model) {
    std::ostringstream out;
    out << "<!--\n notice \n-->\n";
    try {
        ordo::QlnDescWriter writer(out, model.getProcessorName(), model.getProcessorNickname(),
                                   model.getStorages(), model.getCkfs());
        writer.flush();
    } catch (const orvane::ToolError &) {
        return;
    }
    static SchemaValidator validator;
    const std::string document = out.str();
    const std::string error = validator.validate(document);
    if (!error.empty())
        fault("the schema refuses what ordo-qln wrote: ", error + "\n" + document);
}

// ordo-qln's own reading: the quoted texts under the XML rule.
void checkQlnOutput(const std::string &text) {
    ordo::ArchitectureFile model;
    try {
        model.parseText(text, ordo::QuotedTexts::Xml);
        ordo::checkArchitecture(model.getInstructionTypes(), model.getInstructions());
    } catch (const orvane::ToolError &) {
        return;
    }
    checkXmlIsValid(model);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    ordo::ArchitectureFile model;
    try {
        model.parseText(text);
        ordo::checkArchitecture(model.getInstructionTypes(), model.getInstructions());
    } catch (const orvane::ToolError &) {
        return 0;
    }
    checkQlnOutput(text);
    std::string description = assemblerDescription(model);
    if (!description.empty())
        checkAssemblerReadsBack(std::move(description));
    return 0;
}
