// Loading an XML processor description into the description classes.
#ifndef ORVANE_COMPILERGEN_PROCESSORDOCUMENT_H
#define ORVANE_COMPILERGEN_PROCESSORDOCUMENT_H

#include "processor.hxx"

#include <memory>
#include <string>

namespace qg {

// The schema delivered with the program: processor.xsd beside the running executable.
std::string delivered_schema_path();

// Reads and validates the document at `path` against `schemaPath` (never a schema that the
// document names; no DTD and no external entities are loaded). Raises the tree mapping's
// exceptions: parsing errors, a root element other than Processor, content errors.
std::unique_ptr<Processor_t> read_processor_document(const std::string &path,
                                                     const std::string &schemaPath);

} // namespace qg

#endif
