/*
 * Writes a component as a header with the SC_MODULE and a program file with constants and process
 * bodies. For a generated component both files are open at once, because the element visitor adds
 * process registrations to the header's constructor while it writes the function bodies to the
 * program. The header is therefore written up to the open constructor, the body is visited, and
 * only then are the constructor closed and the process functions declared. Database components
 * skip all this and are requested from the model database, once per file.
 */
#include "generator/writers/systemc/SystemCWriter.h"

#include "generator/core/RunTimeError.h"
#include "generator/datapath/DatabaseInstance.h"
#include "generator/writers/common/HDLPrinter.h"
#include "generator/writers/common/ListEntry.h"
#include "generator/writers/common/OutputFile.h"
#include "generator/writers/systemc/SystemCElementVisitor.h"
#include "generator/writers/systemc/SystemCTypes.h"

#include <set>

namespace Plg {

namespace {

const CommentSyntax kComment{"//", ""};
const char *const kUnit = "Plg_SystemCWriter";

// A list entry of the component; a null one is an internal error rather than a crash.
const ListEntry entry{kUnit, 30};

void writeBanner(std::ostream &out) {
    writeRuleLine(out, kComment, 68);
    writeNoticeBanner(out, kComment);
    writeRuleLine(out, kComment, 68);
    out << '\n';
}

// The caller's count covers ports, signals and instances together, so the comma is right across
// all three loops. With two ports and one signal it drops to 2, 1 and 0, and the last entry gets
// no comma. The quoted name becomes the SystemC object's name.
void writeInitializer(std::ostream &out, const String &name, int &remaining) {
    out << "      " << name.c_str() << "(\"" << name.c_str() << "\")"
        << (--remaining > 0 ? "," : "") << '\n';
}

// Plain ASCII ranges are compared instead of calling toupper, so the result does not depend on the
// locale.
char guardChar(char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return c;
    return '_';
}

std::string guardPart(const std::string &text) {
    std::string part = text;
    for (char &c : part)
        c = guardChar(c);
    return part;
}

} // namespace

// Namespace "lib" and name "my-adder" give __LIB_MY_ADDER_H__.
std::string SystemCWriter::includeGuard(const std::string &namespaceName, const std::string &name) {
    return "__" + guardPart(namespaceName) + "_" + guardPart(name) + "_H__";
}

void SystemCWriter::writePortMembers(std::ostream &out, const List<HDLPort *> &ports) {
    // An empty list writes neither the heading nor the blank line. The signal and instance
    // sections do the same.
    if (ports.size() == 0)
        return;
    out << "    // ports\n";
    for (auto it = ports.begin(); !it.atEnd(); it.next()) {
        const HDLPort &port = entry(it.get());
        out << "    " << systemCPortType(port) << " " << port.name().c_str() << ";\n";
    }
    out << '\n';
}

void SystemCWriter::writeSignalMembers(std::ostream &out, const List<HDLSignal *> &signals) {
    if (signals.size() == 0)
        return;
    out << "    // signals\n";
    for (auto it = signals.begin(); !it.atEnd(); it.next()) {
        const HDLSignal &signal = entry(it.get());
        out << "    sc_core::sc_signal< " << systemCTypeName(signal.type()) << " > "
            << signal.name().c_str() << ";\n";
    }
    out << '\n';
}

// The component name is printed unqualified as the member's type, so it must be visible from
// inside the module's namespace.
void SystemCWriter::writeInstanceMembers(std::ostream &out, const List<InstanceView> &instances) {
    if (instances.size() == 0)
        return;
    out << "    // module instances\n";
    for (auto it = instances.begin(); !it.atEnd(); it.next())
        out << "    " << it.get()->componentName().c_str() << " " << it.get()->name().c_str()
            << ";\n";
    out << '\n';
}

// The order of ports, signals and instances repeats the order in which writeGeneratedComponent
// declares the members. C++ initializes members in declaration order, so change both together.
void SystemCWriter::writeInitializerList(std::ostream &out, const List<HDLPort *> &ports,
                                         const List<HDLSignal *> &signals,
                                         const List<InstanceView> &instances) {
    // The colon is written only if at least one entry follows, since a constructor with a colon
    // and no initializer does not compile.
    int remaining = ports.size() + signals.size() + instances.size();
    out << (remaining > 0 ? " :\n" : "\n");
    for (auto it = ports.begin(); !it.atEnd(); it.next())
        writeInitializer(out, entry(it.get()).name(), remaining);
    for (auto it = signals.begin(); !it.atEnd(); it.next())
        writeInitializer(out, entry(it.get()).name(), remaining);
    for (auto it = instances.begin(); !it.atEnd(); it.next())
        writeInitializer(out, it.get()->name(), remaining);
}

void SystemCWriter::writePortBindings(std::ostream &out, const List<InstanceView> &instances) {
    bool anyBinding = false;
    for (auto it = instances.begin(); !it.atEnd(); it.next()) {
        const InstanceView &instance = *it.get();
        // Puts a blank line between the groups of two instances. Leading instances without
        // connections leave the flag false, so the bindings never start with a blank line.
        if (anyBinding)
            out << '\n';
        for (auto c = instance.connections().begin(); !c.atEnd(); c.next()) {
            const PortConnection &connection = *c.get();
            // A connection needs both the port and the signal or port bound to it. If either is
            // null, generation stops with an InternalError.
            if (!connection.port || !connection.actual)
                throw InternalError(kUnit, 120);
            out << "      " << instance.name().c_str() << "." << connection.port->name().c_str()
                << "( " << connection.actual->name().c_str() << " );\n";
            anyBinding = true;
        }
    }
}

// The constants stand at file scope, ahead of the process bodies that the visitor later adds to
// the same stream. Being const there gives them internal linkage, so equal names in other
// components' program files do not clash when linking.
void SystemCWriter::writeConstants(std::ostream &out, const List<HDLConstant *> &constants) {
    if (constants.size() == 0)
        return;
    out << "\n// constants\n";
    for (auto it = constants.begin(); !it.atEnd(); it.next()) {
        const HDLConstant &constant = entry(it.get());
        out << "const " << systemCTypeName(constant.type()) << " " << constant.name().c_str()
            << " = " << systemCConstantValue(constant.type(), constant.value().c_str()) << ";\n";
    }
}

void SystemCWriter::writeGeneratedComponent(const String &outputDir, const String &namespaceName,
                                            const String &name, const List<HDLPort *> &ports,
                                            const List<HDLConstant *> &constants,
                                            const List<HDLSignal *> &signals,
                                            const List<InstanceView> &instances, HDLArchBody *body,
                                            bool) {
    // Both files are opened up front because the visitor writes to the two streams in turn.
    OutputFile headerFile(outputs_, outputFilePath(outputDir, name, ".h"), "header");
    OutputFile programFile(outputs_, outputFilePath(outputDir, name, ".cpp"), "program");
    std::ostream &header = headerFile.stream();
    std::ostream &program = programFile.stream();
    const std::string guard = includeGuard(namespaceName.c_str(), name.c_str());

    writeBanner(header);
    header << "#ifndef " << guard << '\n';
    header << "#define " << guard << " 1\n\n";
    header << "#include <systemc>\n\n";
    // Two instances of one component need its header once. The set only filters repeats, so the
    // includes keep the order of first use.
    std::set<std::string> included;
    for (auto it = instances.begin(); !it.atEnd(); it.next())
        if (included.insert(it.get()->componentName().c_str()).second)
            header << "#include \"" << it.get()->componentName().c_str() << ".h\"\n";
    if (instances.size() > 0)
        header << '\n';
    header << "namespace " << namespaceName.c_str() << " {\n";
    header << "  SC_MODULE(" << name.c_str() << ")\n";
    header << "  {\n";
    writePortMembers(header, ports);
    writeSignalMembers(header, signals);
    writeInstanceMembers(header, instances);
    // The line is left open on purpose: writeInitializerList ends it, with a colon if there are
    // members to initialize.
    header << "    SC_CTOR(" << name.c_str() << ")";
    writeInitializerList(header, ports, signals, instances);
    // This brace stays open until the body has been visited, since the SC_METHOD and sensitivity
    // lines belong inside the constructor.
    header << "    {\n";
    writePortBindings(header, instances);

    writeBanner(program);
    program << "#include \"" << name.c_str() << ".h\"\n";
    writeConstants(program, constants);

    SystemCElementVisitor visitor(header, program, namespaceName.c_str(), name.c_str());
    // Without a body the module has only its members, initializers and port bindings.
    if (body)
        body->accept(visitor);

    // Closes the constructor. Header text meant for it must be written before this point.
    header << "    }\n";
    if (!visitor.processNames().empty()) {
        header << '\n';
        // The constructor above already names these functions. C++ allows that because member
        // function bodies see the whole class.
        for (const std::string &process : visitor.processNames())
            header << "    void " << process << "();\n";
    }
    header << "  };\n";
    header << "};\n\n";
    header << "#endif // " << guard << '\n';

    // Reached only if nothing above threw, for example on a null list entry or an incomplete
    // connection.
    programFile.close();
    headerFile.close();
}

void SystemCWriter::writeDatabaseComponent(const String &outputDir, const String &namespaceName,
                                           const String &name, const String &modelName,
                                           const String &designLevel, const String &parameters,
                                           bool) {
    // One request serves both files. The fields set here stay the same, and only the output file
    // and the language change between the two calls.
    DatabaseInstanceRequest request;
    request.defaultLanguage = "systemc";
    request.name = name;
    request.modelName = modelName;
    request.designLevel = designLevel;
    // The options are separated by spaces, with the component's own parameters appended unchanged:
    // "namespace=lib instance=u1 " and then the parameters.
    request.options = (std::string("namespace=") + namespaceName.c_str() +
                       " instance=" + name.c_str() + " " + parameters.c_str())
                          .c_str();
    request.outputFile = outputFilePath(outputDir, name, ".h").c_str();
    request.language = LANG_SYSTEMC_HEADER;
    writeDatabaseInstance(database_, outputs_, request);
    request.outputFile = outputFilePath(outputDir, name, ".cpp").c_str();
    request.language = LANG_SYSTEMC_PROGRAM;
    writeDatabaseInstance(database_, outputs_, request);
}

} // namespace Plg
