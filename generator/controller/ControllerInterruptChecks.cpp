// Refusals of interrupt constructs the controller could not carry out: a throw before the
// decode stage, a routine that calls a multi-cycle function, a routine that does not write
// the program counter.
#include "generator/controller/ControllerComponent.h"

#include "generator/core/GeneratorErrors.h"

#include <string>

namespace Plg {

// Refuses interrupt constructs by raising a generation error at the first one found, and builds
// nothing itself. One pass goes over the declared interrupts and looks at the stage where
// instructions throw, the other over the routines and the functions they execute. Each pass is
// skipped when its table is null, so a design without interrupts passes.
void ControllerComponent::checkInterruptRoutines() {
    const int d = decodeStageIndex();
    if (interrupts_)
        for (auto it = interrupts_->begin(); !it.atEnd(); it.next()) {
            if (it.value()->type() != INTR_INTERNAL)
                continue;
            auto *info = dynamic_cast<const InternalIntrSpecificInfo *>(it.value()->specific());
            // Stages count from 1, so with the decode stage at 3 a throw in stage 1 or 2 is
            // refused and one in stage 3 passes. Decode errors are skipped because no instruction
            // throws them.
            if (!info || info->causeType() != CAUSE_INSTR_SPECIFIC || info->stage() < 1 ||
                info->stage() >= d)
                continue;
            throw generationError(std::string("`throw ") + it.get()->c_str() + "' stands in stage `" +
                                  stageName(info->stage()).c_str() +
                                  "', before the decode stage `" + stageName(d).c_str() +
                                  "': an instruction can throw from its decode stage on.");
        }
    if (!interruptBehaviors_)
        return;
    for (auto rt = interruptBehaviors_->begin(); !rt.atEnd(); rt.next()) {
        const String &routine = *rt.get();
        bool writesPc = false;
        for (auto fe = rt.value()->funcExecs.begin(); !fe.atEnd(); fe.next()) {
            const FuncExecInfo &exec = *fe.get();
            if (functionProtocol(exec.resource, exec.function))
                throw generationError(std::string("the routine of the interrupt `") +
                                      routine.c_str() + "' calls the multi-cycle function `" +
                                      exec.resource.c_str() + "." + exec.function.c_str() +
                                      "', but a routine runs in a single cycle.");
            // Only these two function names count as setting the program counter; a routine that
            // merely calls another function of that resource still leaves the flag false and is
            // refused below.
            if (exec.resource == pcResourceName() &&
                (exec.function == String("write") || exec.function == String("load")))
                writesPc = true;
        }
        if (!writesPc)
            throw generationError(std::string("the routine of the interrupt `") +
                                  routine.c_str() + "' does not write the program counter `" +
                                  pcResourceName().c_str() +
                                  "', so its vector would never be entered.");
    }
}

} // namespace Plg
