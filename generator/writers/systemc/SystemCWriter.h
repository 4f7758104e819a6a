// The HDLWriter of the SystemC build: NAME.h declares the module, NAME.cpp holds its constants
// and process bodies.
#ifndef PLG_SYSTEMCWRITER_H
#define PLG_SYSTEMCWRITER_H

#include "generator/core/ModelDatabase.h"
#include "generator/core/RunOutputs.h"
#include "generator/hdl/HDLWriter.h"

#include <ostream>
#include <string>

namespace Plg {

class SystemCWriter : public HDLWriter {
public:
    // Database components are written through the given model database.
    // Every file written is one of the run's outputs.
    SystemCWriter(ModelDatabase &database, RunOutputs &outputs)
        : database_(database), outputs_(outputs) {}

    // Writes OUTDIR/NAME.h and OUTDIR/NAME.cpp; the model-type flag is not used.
    void writeGeneratedComponent(const String &outputDir, const String &namespaceName,
                                 const String &name, const List<HDLPort *> &ports,
                                 const List<HDLConstant *> &constants,
                                 const List<HDLSignal *> &signals,
                                 const List<InstanceView> &instances, HDLArchBody *body,
                                 bool syn) override;
    // Has the model database write the SystemC header and program of the model's instance,
    // placed in the namespace.
    void writeDatabaseComponent(const String &outputDir, const String &namespaceName,
                                const String &name, const String &modelName,
                                const String &designLevel, const String &parameters,
                                bool syn) override;

    // "__NS_NAME_H__" with letters upper-cased and every other non-alphanumeric as '_'.
    static std::string includeGuard(const std::string &namespaceName, const std::string &name);

    static void writePortMembers(std::ostream &out, const List<HDLPort *> &ports);
    static void writeSignalMembers(std::ostream &out, const List<HDLSignal *> &signals);
    static void writeInstanceMembers(std::ostream &out, const List<InstanceView> &instances);
    static void writeInitializerList(std::ostream &out, const List<HDLPort *> &ports,
                                     const List<HDLSignal *> &signals,
                                     const List<InstanceView> &instances);
    static void writePortBindings(std::ostream &out, const List<InstanceView> &instances);
    static void writeConstants(std::ostream &out, const List<HDLConstant *> &constants);

private:
    ModelDatabase &database_;
    RunOutputs &outputs_;
};

} // namespace Plg

#endif
