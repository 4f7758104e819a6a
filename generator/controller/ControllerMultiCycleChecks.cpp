// Multi-cycle functions that one instruction calls side by side in one stage. The stage waits
// on one function's finish signal, and a function's result is there only in the cycle it
// finishes, so the generator refuses such a description before it writes anything.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerTables.h"
#include "generator/core/GeneratorErrors.h"

#include <string>

namespace Plg {

namespace {

std::string callName(const FuncExecInfo &call) {
    return std::string(call.resource.c_str()) + "." + call.function.c_str();
}

} // namespace

// The argument of `consumer' that `producer' computes in the same stage, empty when none.
std::string ControllerComponent::multiCycleFeed(const String &instruction, int stage,
                                                const FuncExecInfo &producer,
                                                const FuncExecInfo &consumer) const {
    if (!bindings_)
        return std::string();
    for (auto arg = consumer.arguments.begin(); !arg.atEnd(); arg.next()) {
        ConditionBinding binding;
        if (!bindings_->findVariable(instruction, *arg.get(), stage, binding) ||
            binding.stage != stage || !binding.port || !(binding.tableName() == producer.resource))
            continue;
        if (functionHasOutput(producer.resource, producer.function, binding.port->name()))
            return arg.get()->c_str();
    }
    return std::string();
}

void ControllerComponent::checkMultiCycleCalls() {
    forEachStageCalls(*instructions_, [&](const String &instr, int stage,
                                          const List<FuncExecInfo> &calls) {
        const FuncExecInfo *first = nullptr;
        for (auto call = calls.begin(); !call.atEnd(); call.next()) {
            const FuncExecInfo &exec = *call.get();
            if (!functionProtocol(exec.resource, exec.function))
                continue;
            if (!first) {
                first = &exec;
                continue;
            }
            const std::string where = std::string(" in `") + instr.c_str() + "' in stage `" +
                                      stageName(stage).c_str() + "'";
            const FuncExecInfo *pairs[][2] = {{first, &exec}, {&exec, first}};
            for (const auto &pair : pairs) {
                const std::string feed = multiCycleFeed(instr, stage, *pair[0], *pair[1]);
                if (!feed.empty())
                    throw generationError(
                        "the multi-cycle function `" + callName(*pair[0]) + "' gives `" + feed +
                        "' to the multi-cycle function `" + callName(*pair[1]) + "'" + where +
                        ", but both start in the stage's first cycle, before the first has "
                        "finished.");
            }
            throw generationError("the multi-cycle functions `" + callName(*first) + "' and `" +
                                  callName(exec) + "' are called" + where +
                                  ", but a stage waits for one multi-cycle function only.");
        }
    });
}

} // namespace Plg
