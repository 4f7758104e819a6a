/*
 * Produces one Verilog module file per component, by one of two routes. A generated component is
 * printed here section by section, with its declarations ahead of the instances and body that use
 * them, and its logic is delegated to a VerilogElementVisitor on the same stream. A database
 * component is only described in a request, which the model database functions carry out. The
 * static section writers keep no state and depend only on the stream and list they are given.
 */
#include "generator/writers/verilog/VerilogWriter.h"

#include "generator/core/RunTimeError.h"
#include "generator/writers/common/HDLPrinter.h"
#include "generator/writers/common/ListEntry.h"
#include "generator/writers/common/OutputFile.h"
#include "generator/writers/verilog/VerilogElementVisitor.h"

#include <string>

namespace Plg {

namespace {

const CommentSyntax kComment{"//", ""};
const char *const kUnit = "Plg_VerilogWriter";

// A list entry of the component; a null one is an internal error rather than a crash.
const ListEntry entry{kUnit, 40};

const char *directionWord(int direction) {
    switch (direction) {
    case DIR_IN:
        return "input";
    case DIR_OUT:
        return "output";
    // Any direction other than in or out is written as inout.
    default:
        return "inout";
    }
}

} // namespace

void VerilogWriter::writeRange(std::ostream &out, const Type &type) {
    // A type that is not a bit vector gets no range. A vector with msb 7 and lsb 0 gives "[7:0]"
    // and a trailing space, so the caller can append the name directly in both cases.
    if (type.kind() == SIG_BITVECTOR)
        out << "[" << type.range().msb() << ":" << type.range().lsb() << "] ";
}

void VerilogWriter::writePortList(std::ostream &out, const List<HDLPort *> &ports) {
    out << "(\n";
    // Counts down to decide the commas: with three ports it reads 2, 1, 0 after each name, so the
    // last name gets none.
    int remaining = ports.size();
    for (auto it = ports.begin(); !it.atEnd(); it.next())
        out << "  " << entry(it.get()).name().c_str() << (--remaining > 0 ? "," : "") << '\n';
    out << ");\n\n";
    // The module header carries names only, so a second pass declares direction and range for each
    // port.
    for (auto it = ports.begin(); !it.atEnd(); it.next()) {
        const HDLPort &port = entry(it.get());
        out << directionWord(port.direction()) << '\t';
        writeRange(out, port.type());
        out << port.name().c_str() << ";\n";
    }
    out << '\n';
}

void VerilogWriter::writeParameters(std::ostream &out, const List<HDLConstant *> &constants) {
    for (auto it = constants.begin(); !it.atEnd(); it.next()) {
        const HDLConstant &constant = entry(it.get());
        // The size comes from the digit string, so a value 010 is written as 3'b010.
        out << "parameter " << constant.name().c_str() << " = " << constant.value().length() << "'b"
            << constant.value().c_str() << ";\n";
    }
}

void VerilogWriter::writeWires(std::ostream &out, const List<HDLSignal *> &signals) {
    for (auto it = signals.begin(); !it.atEnd(); it.next()) {
        const HDLSignal &signal = entry(it.get());
        out << "wire ";
        writeRange(out, signal.type());
        out << signal.name().c_str() << ";\n";
    }
}

// Connections are written by port name, as ".port(actual)", so their order in the list need not
// match the port order of the instantiated module.
void VerilogWriter::writeModuleInstances(std::ostream &out, const List<InstanceView> &instances) {
    for (auto it = instances.begin(); !it.atEnd(); it.next()) {
        const InstanceView &instance = *it.get();
        out << "  " << instance.componentName().c_str() << " " << instance.name().c_str() << "(\n";
        int remaining = instance.connections().size();
        for (auto c = instance.connections().begin(); !c.atEnd(); c.next()) {
            const PortConnection &connection = *c.get();
            // Both ends are dereferenced below, so an open connection is an internal error.
            // Connections before it have already been written.
            if (!connection.port || !connection.actual)
                throw InternalError(kUnit, 160);
            out << "    ." << connection.port->name().c_str() << "("
                << connection.actual->name().c_str() << ")" << (--remaining > 0 ? ", " : "")
                << '\n';
        }
        out << "  );\n\n";
    }
}

void VerilogWriter::writeGeneratedComponent(const String &outputDir, const String &,
                                            const String &name, const List<HDLPort *> &ports,
                                            const List<HDLConstant *> &constants,
                                            const List<HDLSignal *> &signals,
                                            const List<InstanceView> &instances, HDLArchBody *body,
                                            bool) {
    OutputFile file(outputs_, outputFilePath(outputDir, name, ".v"));
    std::ostream &out = file.stream();
    writeFileHeader(out, kComment, name.c_str());
    out << "module " << name.c_str() << '\n';
    writePortList(out, ports);
    out << "// architecture RTL of " << name.c_str() << " is\n";
    writeParameters(out, constants);
    out << '\n';
    // Wires must be declared before the instances: Verilog would otherwise take an undeclared name
    // in a connection as an implicit one-bit net.
    writeWires(out, signals);
    out << '\n';
    out << "// begin module\n";
    writeModuleInstances(out, instances);
    // The body is optional; without it the module consists of declarations and instances alone.
    if (body) {
        VerilogElementVisitor visitor(out, 0, 0);
        body->accept(visitor);
    }
    out << "endmodule\n";
    // Closed explicitly after the last line, so nothing may be written to out beyond this point.
    file.close();
}

void VerilogWriter::writeDatabaseComponent(const String &outputDir, const String &,
                                           const String &name, const String &modelName,
                                           const String &designLevel, const String &parameters,
                                           bool) {
    // No OutputFile is opened on this route; the request carries the path, and the run's outputs
    // are passed on with it.
    DatabaseInstanceRequest request;
    // The library's default language is set to "vhdl" as in the VHDL build; the language code
    // below, not this setting, selects the Verilog design.
    request.defaultLanguage = "vhdl";
    request.outputFile = outputFilePath(outputDir, name, ".v").c_str();
    request.name = name;
    request.modelName = modelName;
    request.designLevel = designLevel;
    request.language = LANG_VERILOG;
    // The instance name goes in front of the caller's parameters, separated by a space: name add1
    // with parameters "width=8" gives "instance=add1 width=8".
    request.options = (std::string("instance=") + name.c_str() + " " + parameters.c_str()).c_str();
    writeDatabaseInstance(database_, outputs_, request);
}

} // namespace Plg
