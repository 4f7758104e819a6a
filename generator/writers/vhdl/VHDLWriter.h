// The HDLWriter of the VHDL build: one NAME.vhd file (entity and architecture RTL) per
// component.
#ifndef PLG_VHDLWRITER_H
#define PLG_VHDLWRITER_H

#include "generator/core/RunOutputs.h"
#include "generator/datapath/DatabaseInstance.h"
#include "generator/hdl/HDLWriter.h"

#include <ostream>

namespace Plg {

class VHDLWriter : public HDLWriter {
public:
    // Database components are written through the given model database.
    // Every file written is one of the run's outputs.
    VHDLWriter(ModelDatabase &database, RunOutputs &outputs)
        : database_(database), outputs_(outputs) {}

    // Writes OUTDIR/NAME.vhd: banner, library clause, entity with its ports, architecture RTL
    // with component declarations, constants, signals, port maps and the body. The names
    // that the architecture declares are checked first (VHDLNameScope); nothing is written
    // when they clash. The namespace and syn are not used.
    void writeGeneratedComponent(const String &outputDir, const String &namespaceName,
                                 const String &name, const List<HDLPort *> &ports,
                                 const List<HDLConstant *> &constants,
                                 const List<HDLSignal *> &signals,
                                 const List<InstanceView> &instances, HDLArchBody *body,
                                 bool syn) override;
    // Has the model database write the model's VHDL instance into OUTDIR/NAME.vhd.
    void writeDatabaseComponent(const String &outputDir, const String &namespaceName,
                                const String &name, const String &modelName,
                                const String &designLevel, const String &parameters,
                                bool syn) override;

    static void writeVhdlType(std::ostream &out, const Type &type);
    static void writePortClause(std::ostream &out, const List<HDLPort *> &ports);
    static void writeComponentDeclarations(std::ostream &out, const List<InstanceView> &instances);
    static void writeConstants(std::ostream &out, const List<HDLConstant *> &constants);
    static void writeSignals(std::ostream &out, const List<HDLSignal *> &signals);
    static void writePortMaps(std::ostream &out, const List<InstanceView> &instances);

private:
    ModelDatabase &database_;
    RunOutputs &outputs_;
};

} // namespace Plg

#endif
