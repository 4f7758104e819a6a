/*
 * Writes the whole synthesis command script front to back on one output stream. The order matters
 * to the tool that runs it: component databases are read first, then the design is analysed,
 * elaborated, constrained, compiled and written out.
 */
#include "generator/writers/verilog/SynthesisScript.h"

#include "generator/core/RunTimeError.h"
#include "generator/core/Set.h"
#include "generator/writers/common/OutputFile.h"

namespace Plg {

void writeSynthesisScript(RunOutputs &outputs, const String &name, const String &pathBase,
                          const List<HDLPort *> &ports, const List<InstanceView> &instances) {
    OutputFile file(outputs, std::string(pathBase.c_str()) + ".scr", nullptr,
                    OpenFailureLine::StandardError);
    std::ostream &out = file.stream();

    Set<String> read;
    for (auto it = instances.begin(); !it.atEnd(); it.next()) {
        const String &component = it.get()->componentName();
        // Instances of components A, B, A give two read lines, A then B.
        if (!read.find(component).atEnd())
            continue;
        // The lookup above has already ruled out a duplicate, so a refused insert is reported as
        // lack of memory.
        if (!read.insert(component))
            throw MemoryError();
        out << "read " << component.c_str() << ".db\n";
    }
    out << "analyze -f vhdl " << name.c_str() << ".vhd\n\n";
    out << "elaborate " << name.c_str() << "\n\n";
    out << "uniquify\n\n";
    for (auto it = ports.begin(); !it.atEnd(); it.next()) {
        if ((*it.get())->attribute() == PORT_CLOCK) {
            out << "create_clock -period 20 " << (*it.get())->name().c_str() << '\n';
            // Stops at the first clock port; without one, no create_clock line is written.
            break;
        }
    }
    out << "set_max_delay -from all_inputs() -to all_outputs() 0\n\n";
    out << "compile\n\n";
    out << "write -hierarchy -output " << name.c_str() << ".db\n";
    out << "quit\n";
    file.close();
}

} // namespace Plg
