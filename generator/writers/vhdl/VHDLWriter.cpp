/*
 * Turns a component, given as lists of ports, constants, signals and instances plus an optional
 * body, into one VHDL source file. The body is rendered into memory first, then the names are
 * checked, and only then is the output file opened and filled from top to bottom by static
 * functions that add their text to the same stream. The entity and the component declarations
 * share one port clause function, so both print ports alike. A database component takes another
 * path: a request is filled in and handed over with the model database and the run's outputs.
 */
#include "generator/writers/vhdl/VHDLWriter.h"

#include "generator/core/RunTimeError.h"
#include "generator/writers/common/HDLPrinter.h"
#include "generator/writers/common/ListEntry.h"
#include "generator/writers/common/OutputFile.h"
#include "generator/writers/vhdl/VHDLElementVisitor.h"
#include "generator/writers/vhdl/VHDLNames.h"

#include <sstream>
#include <string>
#include <unordered_set>

namespace Plg {

namespace {

const CommentSyntax kComment{"--", ""};
// Names this unit in internal errors, beside a number that differs by place: 40 for list entries,
// 160 for an incomplete connection.
const char *const kUnit = "Plg_VHDLWriter";

// A list entry of the component; a null one is an internal error rather than a crash.
const ListEntry entry{kUnit, 40};

const char *directionWord(int direction) {
    switch (direction) {
    case DIR_IN:
        return "in";
    case DIR_OUT:
        return "out";
    // Every direction other than DIR_IN and DIR_OUT is printed as inout, so a new direction value
    // would also end up here without an error.
    default:
        return "inout";
    }
}

// The architecture's own names: ports, constants, signals, component and instance names,
// and the select function when the body calls it.
void checkNames(const String &name, const List<HDLPort *> &ports,
                const List<HDLConstant *> &constants, const List<HDLSignal *> &signals,
                const List<InstanceView> &instances, bool selectFunction) {
    VHDLNameScope scope(name);
    // The component's own name is tested but not entered in the scope, so a port or signal that
    // shares it is not reported as a repeat.
    scope.checkIdentifier(name);
    for (auto it = ports.begin(); !it.atEnd(); it.next())
        scope.declare(entry(it.get()).name());
    for (auto it = constants.begin(); !it.atEnd(); it.next())
        scope.declare(entry(it.get()).name());
    for (auto it = signals.begin(); !it.atEnd(); it.next())
        scope.declare(entry(it.get()).name());
    // Several instances may share a component, whose name is declared once for all of them: u1 and
    // u2 of add declare add, u1 and u2. The set compares exact spellings, so Add and add both
    // reach declare, which refuses the second.
    std::unordered_set<std::string> components;
    for (auto it = instances.begin(); !it.atEnd(); it.next()) {
        if (components.insert(it.get()->componentName().c_str()).second)
            scope.declare(it.get()->componentName());
        scope.declare(it.get()->name());
    }
    if (selectFunction)
        scope.declare(VHDLElementVisitor::selectFunctionName);
}

} // namespace

void VHDLWriter::writeVhdlType(std::ostream &out, const Type &type) {
    // A bit vector prints its range from high to low, so msb 7 and lsb 0 give std_logic_vector(7
    // downto 0). Any other kind becomes a plain std_logic.
    if (type.kind() == SIG_BITVECTOR)
        out << "std_logic_vector(" << type.range().msb() << " downto " << type.range().lsb() << ")";
    else
        out << "std_logic";
}

void VHDLWriter::writePortClause(std::ostream &out, const List<HDLPort *> &ports) {
    // VHDL refuses an empty port clause: without ports there is none.
    if (ports.size() == 0)
        return;
    out << "  port (\n";
    // The semicolon separates ports in VHDL and may not follow the last one. The count is lowered
    // before the test: of two ports, the first sees 1 and gets a semicolon, the second sees 0 and
    // gets none.
    int remaining = ports.size();
    for (auto it = ports.begin(); !it.atEnd(); it.next()) {
        const HDLPort &port = entry(it.get());
        out << "    " << port.name().c_str() << " : " << directionWord(port.direction()) << ' ';
        writeVhdlType(out, port.type());
        out << (--remaining > 0 ? ";" : "") << '\n';
    }
    out << "  );\n";
}

void VHDLWriter::writeComponentDeclarations(std::ostream &out,
                                            const List<InstanceView> &instances) {
    // The first instance of a component supplies the ports of its declaration, and later instances
    // with the same component name are skipped without comparing their ports.
    std::unordered_set<std::string> declared;
    for (auto it = instances.begin(); !it.atEnd(); it.next()) {
        const InstanceView &instance = *it.get();
        const char *component = instance.componentName().c_str();
        if (!declared.insert(component).second)
            continue;
        out << "  component " << component << '\n';
        writePortClause(out, instance.ports());
        out << "  end component " << component << ";\n";
        out << '\n';
    }
}

void VHDLWriter::writeConstants(std::ostream &out, const List<HDLConstant *> &constants) {
    for (auto it = constants.begin(); !it.atEnd(); it.next()) {
        const HDLConstant &constant = entry(it.get());
        // VHDL writes a vector literal as a string and a single std_logic value as a character, so
        // the value 0101 of a vector prints as "0101" and the value 1 of a scalar as '1'.
        const char quote = constant.type().kind() == SIG_BITVECTOR ? '"' : '\'';
        out << "  constant " << constant.name().c_str() << " : ";
        writeVhdlType(out, constant.type());
        out << " := " << quote << constant.value().c_str() << quote << ";\n";
    }
}

void VHDLWriter::writeSignals(std::ostream &out, const List<HDLSignal *> &signals) {
    for (auto it = signals.begin(); !it.atEnd(); it.next()) {
        const HDLSignal &signal = entry(it.get());
        out << "  signal " << signal.name().c_str() << " : ";
        writeVhdlType(out, signal.type());
        out << ";\n";
    }
}

void VHDLWriter::writePortMaps(std::ostream &out, const List<InstanceView> &instances) {
    for (auto it = instances.begin(); !it.atEnd(); it.next()) {
        const InstanceView &instance = *it.get();
        out << "  " << instance.name().c_str() << " : " << instance.componentName().c_str();
        // VHDL refuses an empty port map: an instance without connections has none.
        if (instance.connections().size() == 0) {
            out << ";\n\n";
            continue;
        }
        out << '\n';
        out << "    port map (\n";
        int remaining = instance.connections().size();
        for (auto c = instance.connections().begin(); !c.atEnd(); c.next()) {
            const PortConnection &connection = *c.get();
            // Both ends are tested before either is dereferenced. The error can come after part of
            // the port map has gone to the stream.
            if (!connection.port || !connection.actual)
                throw InternalError(kUnit, 160);
            out << "      " << connection.port->name().c_str() << " => "
                << connection.actual->name().c_str() << (--remaining > 0 ? ", " : "") << '\n';
        }
        out << "    );\n";
        out << '\n';
    }
}

void VHDLWriter::writeGeneratedComponent(const String &outputDir, const String &,
                                         const String &name, const List<HDLPort *> &ports,
                                         const List<HDLConstant *> &constants,
                                         const List<HDLSignal *> &signals,
                                         const List<InstanceView> &instances, HDLArchBody *body,
                                         bool) {
    // The body is written first: whether it calls the select function decides what the
    // architecture declares, and a fault in it leaves no half-written file.
    std::ostringstream bodyText;
    // Stays false without a body, so the function's name is then neither declared nor able to
    // clash with a signal, and its text is left out below.
    bool selectFunction = false;
    if (body) {
        VHDLElementVisitor visitor(bodyText, 0, 0);
        body->accept(visitor);
        selectFunction = visitor.usesSelectFunction();
    }
    // Must come after the visitor has run, which settles selectFunction, and before the file is
    // opened, so that a refused name leaves no output behind.
    checkNames(name, ports, constants, signals, instances, selectFunction);

    OutputFile file(outputs_, outputFilePath(outputDir, name, ".vhd"));
    std::ostream &out = file.stream();
    writeFileHeader(out, kComment, name.c_str());
    out << "library IEEE;\n";
    out << "use IEEE.std_logic_1164.all;\n";
    out << '\n';
    out << "entity " << name.c_str() << " is\n";
    writePortClause(out, ports);
    out << "end entity " << name.c_str() << ";\n";
    out << '\n';
    out << "architecture RTL of " << name.c_str() << " is\n";
    // What follows up to begin is the declarative part of the architecture, where VHDL wants
    // components, constants, signals and functions. Instances and the buffered body are statements
    // and go after begin.
    writeComponentDeclarations(out, instances);
    writeConstants(out, constants);
    out << '\n';
    writeSignals(out, signals);
    out << '\n';
    if (selectFunction)
        VHDLElementVisitor::writeSelectFunctions(out);
    out << "begin\n";
    writePortMaps(out, instances);
    out << bodyText.str();
    out << "end RTL;\n";
    file.close();
}

void VHDLWriter::writeDatabaseComponent(const String &outputDir, const String &, const String &name,
                                        const String &modelName, const String &designLevel,
                                        const String &parameters, bool) {
    DatabaseInstanceRequest request;
    request.defaultLanguage = "vhdl";
    request.outputFile = outputFilePath(outputDir, name, ".vhd").c_str();
    request.name = name;
    request.modelName = modelName;
    request.designLevel = designLevel;
    request.language = LANG_VHDL;
    // The instance name goes in front of the caller's parameters, parted by one blank: name fifo
    // with parameters depth=8 gives instance=fifo depth=8.
    request.options = (std::string("instance=") + name.c_str() + " " + parameters.c_str()).c_str();
    writeDatabaseInstance(database_, outputs_, request);
}

} // namespace Plg
