// The HDLWriter of the Verilog build: one NAME.v module file per component.
#ifndef PLG_VERILOGWRITER_H
#define PLG_VERILOGWRITER_H

#include "generator/core/RunOutputs.h"
#include "generator/datapath/DatabaseInstance.h"
#include "generator/hdl/HDLWriter.h"

#include <ostream>

namespace Plg {

class VerilogWriter : public HDLWriter {
public:
    // Database components are written through the given model database.
    // Every file written is one of the run's outputs.
    VerilogWriter(ModelDatabase &database, RunOutputs &outputs)
        : database_(database), outputs_(outputs) {}

    // Writes OUTDIR/NAME.v: banner, header, ports, parameters, wires, instances, body.
    // The namespace and syn are not used.
    void writeGeneratedComponent(const String &outputDir, const String &namespaceName,
                                 const String &name, const List<HDLPort *> &ports,
                                 const List<HDLConstant *> &constants,
                                 const List<HDLSignal *> &signals,
                                 const List<InstanceView> &instances, HDLArchBody *body,
                                 bool syn) override;
    // Has the model database write the model's Verilog instance into OUTDIR/NAME.v.
    void writeDatabaseComponent(const String &outputDir, const String &namespaceName,
                                const String &name, const String &modelName,
                                const String &designLevel, const String &parameters,
                                bool syn) override;

    static void writeRange(std::ostream &out, const Type &type);
    static void writePortList(std::ostream &out, const List<HDLPort *> &ports);
    static void writeParameters(std::ostream &out, const List<HDLConstant *> &constants);
    static void writeWires(std::ostream &out, const List<HDLSignal *> &signals);
    static void writeModuleInstances(std::ostream &out, const List<InstanceView> &instances);

private:
    ModelDatabase &database_;
    RunOutputs &outputs_;
};

} // namespace Plg

#endif
