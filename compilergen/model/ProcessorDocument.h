// Loading an XML processor description into the description classes.
#ifndef ORVANE_COMPILERGEN_PROCESSORDOCUMENT_H
#define ORVANE_COMPILERGEN_PROCESSORDOCUMENT_H

#include "processor.hxx"

#include <memory>
#include <ostream>
#include <string>

namespace qg {

// The schema delivered with the program: processor.xsd beside the running executable.
std::string delivered_schema_path();

// Reads and validates the document at `path` against `schemaPath` (never a schema that the
// document names; no DTD and no external entities are loaded) in one parse. Each parsing or
// validation error is written to `errors` as it is found, one line each ("file:line:column
// error: message"), and the read then raises orvane::ToolError with status 1 and no further
// text; no error is kept, and the document tree stops growing at the first error. A root
// element other than Processor and content errors raise the tree mapping's exceptions.
std::unique_ptr<Processor_t> read_processor_document(const std::string &path,
                                                     const std::string &schemaPath,
                                                     std::ostream &errors);

} // namespace qg

#endif
