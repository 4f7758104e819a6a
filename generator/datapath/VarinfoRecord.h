// The records of varinfo.xml: which signal carries each behaviour variable.
#ifndef PLG_VARINFORECORD_H
#define PLG_VARINFORECORD_H

#include "generator/core/String.h"

#include <ostream>
#include <string>

namespace Plg {

// The text with &, <, >, " and ' replaced by their XML entities; names of letters, digits
// and '_' come out unchanged.
std::string escapeXmlText(const char *text);

// One "<var_info>" line with the three names escaped, ended by a newline and flushed.
void writeVarinfoRecord(std::ostream &out, const String &instruction, const String &variable,
                        const String &signal);
// The same on the run's varinfo.xml stream.
void writeVarinfoRecord(const String &instruction, const String &variable, const String &signal);

// The record of a variable computed by a database-model function: its signal field is
// "UV_" + the description name of the resource + "/" + the model's output port name.
void writeFunctionOutputRecord(const String &instruction, const String &variable,
                               const String &resource, const String &port);

} // namespace Plg

#endif
