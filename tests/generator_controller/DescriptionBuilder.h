// Test helper: description tables built in code, variable bindings without a data-flow graph,
// and a controller made over them.
#ifndef PLG_TESTS_DESCRIPTIONBUILDER_H
#define PLG_TESTS_DESCRIPTIONBUILDER_H

#include "generator/controller/ControllerComponent.h"
#include "generator/core/RunState.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Plg {

// Builds in memory the tables that a ControllerComponent is constructed over, so that a test can
// state stages, resources, functions and instructions in a few calls. The constructor fixes the
// stages first, because the table of each new instruction is sized from them. The other methods
// look an entry up by name, create it when absent and then add to it. FakeBindings stands beside
// the tables and answers the controller's questions about condition variables. The finished
// controller is given plain addresses of the builder's members, so the builder must stay alive and
// in place as long as the controller is used.
inline Type bits(int width) {
    // A single bit takes the default Type, not a one-element vector; bits(16) becomes a vector
    // with Range(15, 0).
    return width == 1 ? Type() : Type(SIG_BITVECTOR, Range(width - 1, 0));
}

// Bindings of condition variables, keyed by (instruction, variable); every stage sees the
// same binding.
class FakeBindings : public ConditionBindings {
public:
    // Also makes the instruction known, so hasInstruction() answers true without a separate
    // addInstruction(). Adding the same pair again replaces the binding; the repeated name in the
    // list does no harm, since the list is only searched for a match.
    void add(const std::string &instruction, const std::string &variable,
             const ConditionBinding &binding) {
        bindings_[{instruction, variable}] = binding;
        instructions_.push_back(instruction);
    }
    // Makes an instruction known that has no bound variable: hasInstruction() then finds it while
    // findVariable() still fails.
    void addInstruction(const std::string &instruction) { instructions_.push_back(instruction); }
    bool hasInstruction(const String &instruction) const override {
        for (const auto &name : instructions_)
            if (name == instruction.c_str())
                return true;
        return false;
    }
    // The stage argument is left unnamed because the key does not contain it. When nothing is
    // found, `out` keeps what the caller had in it.
    bool findVariable(const String &instruction, const String &variable, int,
                      ConditionBinding &out) const override {
        auto it = bindings_.find({instruction.c_str(), variable.c_str()});
        if (it == bindings_.end())
            return false;
        out = it->second;
        return true;
    }

private:
    std::map<std::pair<std::string, std::string>, ConditionBinding> bindings_;
    std::vector<std::string> instructions_;
};

// The tables of one description; the controller keeps pointers into them.
struct DescriptionBuilder {
    Map<int, String> parameters;
    // Held by pointer because its size is known only once the constructor has the stage names.
    std::unique_ptr<StageInfoTable> stages;
    ResourceMap resources;
    InstrMap instructions;
    InterruptBehaviorMap routines;
    InterruptMap interrupts;
    // Ownership leaves with build(), after which this pointer is null.
    std::unique_ptr<FakeBindings> bindings = std::make_unique<FakeBindings>();

    // Stages by name; the one named in `decode` is the decode stage.
    explicit DescriptionBuilder(const std::vector<std::string> &stageNames,
                                const std::string &decode = "ID") {
        stages = std::make_unique<StageInfoTable>(static_cast<int>(stageNames.size()));
        for (std::size_t i = 0; i < stageNames.size(); ++i) {
            StageInfo info;
            info.name = stageNames[i].c_str();
            // A `decode` that matches no name leaves the description without a decode stage.
            if (stageNames[i] == decode)
                info.attributes.set(STAGE_DECODE);
            // Stages are numbered from 1: for {"IF", "ID"}, IF becomes stage 1 and ID stage 2.
            stages->set(static_cast<int>(i) + 1, info);
        }
        parameters.insert(PARAM_NUM_DELAYED_SLOTS, "0");
        parameters.insert(PARAM_USE_INTERRUPT, "no");
    }

    // Map::insert() refuses a key that is already present, so the values set by the constructor
    // can only be changed through the iterator.
    void setParameter(int id, const char *value) {
        auto it = parameters.find(id);
        if (it.atEnd())
            parameters.insert(id, value);
        else
            *it.value() = value;
    }

    // `usage` counts only when the call creates the resource; on a later call it is ignored. A
    // resource with a special usage must therefore be requested before port() or function()
    // creates it with RESUSG_NONE.
    ResourceInfo &resource(const std::string &name, int usage = RESUSG_NONE) {
        auto it = resources.find(name.c_str());
        if (it.atEnd()) {
            ResourceInfo info;
            info.usage = usage;
            resources.insert(name.c_str(), info);
            // Looked up again because the earlier iterator is at the end and does not lead to the
            // new entry.
            it = resources.find(name.c_str());
        }
        return *it.value();
    }

    // Ports are appended in call order, with no check for a name that is already there.
    void port(const std::string &res, const std::string &name, int width, int direction,
              int kind = PORT_DATA) {
        PortInfo p;
        p.setName(name.c_str());
        p.setType(bits(width));
        p.setDirection(direction);
        p.setAttribute(kind);
        resource(res).ports.pushBack(p);
    }

    // A function with the given outputs and control values (port, value) in order.
    void function(const std::string &res, const std::string &name,
                  const std::vector<std::string> &outputs,
                  const std::vector<std::pair<std::string, std::string>> &controls = {}) {
        FunctionInfo fn;
        List<String> outs;
        for (const auto &o : outputs)
            outs.pushBack(o.c_str());
        fn.setOutputs(outs);
        SingleCycleProtocol::SignalMap signals;
        for (const auto &c : controls)
            signals.insert(c.first.c_str(), c.second.c_str());
        fn.setProtocol(new SingleCycleProtocol(&signals));
        resource(res).functions.insert(name.c_str(), fn);
    }

    // Besides the fixed control values, three signals (start, finish, cancel) each pair a port
    // name with the character for its active level. No outputs are set, unlike in function().
    void multiCycleFunction(const std::string &res, const std::string &name,
                            const std::vector<std::pair<std::string, std::string>> &controls,
                            const char *start, char startActive, const char *fin, char finActive,
                            const char *cancel, char cancelActive) {
        FunctionInfo fn;
        SingleCycleProtocol::SignalMap signals;
        for (const auto &c : controls)
            signals.insert(c.first.c_str(), c.second.c_str());
        fn.setProtocol(new MultiCycleProtocol(signals, ProtocolSignal(start, startActive),
                                              ProtocolSignal(fin, finActive),
                                              ProtocolSignal(cancel, cancelActive)));
        resource(res).functions.insert(name.c_str(), fn);
    }

    // A program counter "pc" and an instruction register "ir", each with a read function.
    void addPcAndIr(int pcWidth = 32) {
        // The usage has to be given here, before port() touches the resource; otherwise "pc" would
        // be created as RESUSG_NONE.
        resource("pc", RESUSG_PROGCOUNTER);
        port("pc", "dout", pcWidth, DIR_OUT);
        function("pc", "read", {"dout"});
        resource("ir", RESUSG_INSTRREG);
        port("ir", "dout", 16, DIR_OUT);
        function("ir", "read", {"dout"});
    }

    InstrBehavior &instruction(const std::string &name) {
        auto it = instructions.find(name.c_str());
        if (it.atEnd()) {
            InstrBehavior behavior;
            // Sized to the stage count up front, so that call() finds a list to append to for a
            // stage.
            behavior.setFuncExecs(StageFuncExecTable(stages->count()));
            instructions.insert(name.c_str(), behavior);
            // Keeps the bindings in step with the instruction table, even for an instruction
            // without conditions. It needs `bindings`, so new instructions must be created before
            // build().
            bindings->addInstruction(name);
            it = instructions.find(name.c_str());
        }
        return *it.value();
    }

    // Creates the instruction on first use. Calls for the same stage are kept in the order they
    // are made.
    void call(const std::string &instr, int stage, const std::string &res, const std::string &fn,
              const std::string &condition = "") {
        InstrBehavior &behavior = instruction(instr);
        StageFuncExecTable table = behavior.funcExecs();
        FuncExecInfo exec;
        exec.resource = res.c_str();
        exec.function = fn.c_str();
        exec.condition = condition.c_str();
        // The result of get() is used without a check, so `stage` must be one the table holds.
        table.get(stage)->pushBack(exec);
        // The exec was appended to a local table, so that table is stored back into the
        // instruction.
        behavior.setFuncExecs(table);
    }

    // A routine has one list of calls with no stage, so the order of the routineCall() calls is
    // the order in the list.
    void routineCall(const std::string &routine, const std::string &res, const std::string &fn,
                     const std::string &condition = "") {
        auto it = routines.find(routine.c_str());
        if (it.atEnd()) {
            routines.insert(routine.c_str(), InterruptBehavior());
            it = routines.find(routine.c_str());
        }
        FuncExecInfo exec;
        exec.resource = res.c_str();
        exec.function = fn.c_str();
        exec.condition = condition.c_str();
        it.value()->funcExecs.pushBack(exec);
    }

    // Meant to be called once per builder: the bindings are moved into the controller, and a
    // second call would pass a null pointer for them.
    std::unique_ptr<ControllerComponent> build() {
        return std::make_unique<ControllerComponent>("plg_controller", &parameters, stages.get(),
                                                     &resources, &instructions, std::move(bindings),
                                                     &routines, &interrupts);
    }
};

} // namespace Plg

#endif
