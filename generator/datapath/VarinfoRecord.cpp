/*
 * Formats one line of XML per behaviour variable, naming its instruction and signal. The overloads
 * without a stream end in the one that takes it, which does the escaping, so callers pass plain
 * names; text escaped beforehand would be escaped twice.
 */
#include "generator/datapath/VarinfoRecord.h"

#include "common/xml_escape.h"
#include "generator/core/RunState.h"

namespace Plg {

std::string escapeXmlText(const char *text) { return orvane::escapeMarkup(text); }

void writeVarinfoRecord(std::ostream &out, const String &instruction, const String &variable,
                        const String &signal) {
    out << "<var_info><instr_name>" << escapeXmlText(instruction.c_str())
        << "</instr_name><var_name>" << escapeXmlText(variable.c_str()) << "</var_name><sig_name>"
        << escapeXmlText(signal.c_str()) << "</sig_name></var_info>" << std::endl;
}

void writeVarinfoRecord(const String &instruction, const String &variable, const String &signal) {
    // The driver empties this stream when it opens the frame, so records belong after that.
    writeVarinfoRecord(varinfoStream, instruction, variable, signal);
}

void writeFunctionOutputRecord(const String &instruction, const String &variable,
                               const String &resource, const String &port) {
    // Resource "ALU" with port "z" gives "UV_ALU/z".
    const std::string signal = std::string("UV_") + resource.c_str() + "/" + port.c_str();
    writeVarinfoRecord(instruction, variable, signal.c_str());
}

} // namespace Plg
