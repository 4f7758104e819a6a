// Description tables built in code, as a run's front end fills them, for the tests of the
// controller, the data-flow graph and the top level; variable bindings without a data-flow
// graph; and a controller made over the tables.
#ifndef TESTS_SUPPORT_DESCRIPTIONBUILDER_H
#define TESTS_SUPPORT_DESCRIPTIONBUILDER_H

#include "generator/controller/ControllerComponent.h"
#include "generator/core/CtrlProtocol.h"
#include "generator/core/DescriptionTables.h"
#include "generator/core/RunState.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PlgTest {

// A single bit for width 1, otherwise a vector [width-1:0].
inline Plg::Type bits(int width) {
    return width == 1 ? Plg::Type() : Plg::Type(Plg::SIG_BITVECTOR, Plg::Range(width - 1, 0));
}

inline const Plg::Type kBit = bits(1);
inline const Plg::Type kByte = bits(8);

inline Plg::PortInfo port(const std::string &name, int direction, const Plg::Type &type,
                          int attribute = Plg::PORT_DATA) {
    Plg::PortInfo p;
    p.setName(name.c_str());
    p.setDirection(direction);
    p.setType(type);
    p.setAttribute(attribute);
    return p;
}

// Bindings of condition variables, keyed by (instruction, variable); every stage sees the
// same binding.
class FakeBindings : public Plg::ConditionBindings {
public:
    void add(const std::string &instruction, const std::string &variable,
             const Plg::ConditionBinding &binding) {
        bindings_[{instruction, variable}] = binding;
        instructions_.push_back(instruction);
    }
    void addInstruction(const std::string &instruction) { instructions_.push_back(instruction); }
    bool hasInstruction(const Plg::String &instruction) const override {
        for (const auto &name : instructions_)
            if (name == instruction.c_str())
                return true;
        return false;
    }
    bool findVariable(const Plg::String &instruction, const Plg::String &variable, int,
                      Plg::ConditionBinding &out) const override {
        auto it = bindings_.find({instruction.c_str(), variable.c_str()});
        if (it == bindings_.end())
            return false;
        out = it->second;
        return true;
    }

private:
    std::map<std::pair<std::string, std::string>, Plg::ConditionBinding> bindings_;
    std::vector<std::string> instructions_;
};

// The tables of one description; the top level and the controller keep pointers into them,
// so the object must outlive both.
struct DescriptionBuilder {
    using Controls = std::vector<std::pair<std::string, std::string>>;

    Plg::List<Plg::PortInfo> externalPorts;
    Plg::Map<int, Plg::String> parameters;
    Plg::StageInfoTable stages;
    Plg::ResourceMap resources;
    Plg::ExternalConnectionMap connectTo;
    Plg::InstrMap instructions;
    Plg::InterruptBehaviorMap routines;
    Plg::InterruptMap interrupts;
    std::unique_ptr<FakeBindings> bindings = std::make_unique<FakeBindings>();

    // Stages by name; the one named in `decode` is the decode stage. No interrupts and no
    // delay slots.
    explicit DescriptionBuilder(const std::vector<std::string> &stageNames,
                                const std::string &decode = "ID")
        : stages(static_cast<int>(stageNames.size())) {
        for (std::size_t i = 0; i < stageNames.size(); ++i) {
            Plg::StageInfo info;
            info.name = stageNames[i].c_str();
            if (stageNames[i] == decode)
                info.attributes.set(Plg::STAGE_DECODE);
            stages.set(static_cast<int>(i) + 1, info);
        }
        parameters.insert(Plg::PARAM_NUM_DELAYED_SLOTS, "0");
        parameters.insert(Plg::PARAM_USE_INTERRUPT, "no");
    }

    // What the top level and the data-flow graph take besides: the processor ports CLK and
    // RST, the first stage as the fetch stage, and no delayed branch.
    void addProcessorFrame() {
        externalPorts.pushBack(PlgTest::port("CLK", Plg::DIR_IN, kBit, Plg::PORT_CLOCK));
        externalPorts.pushBack(PlgTest::port("RST", Plg::DIR_IN, kBit, Plg::PORT_RESET));
        stages.get(1)->attributes.set(Plg::STAGE_FETCH);
        setParameter(Plg::PARAM_USE_DELAYED_BRANCH, "no");
    }

    void setParameter(int id, const char *value) {
        auto it = parameters.find(id);
        if (it.atEnd())
            parameters.insert(id, value);
        else
            *it.value() = value;
    }

    // A resource of model "l/c/<lower-case name>" with the given usage.
    Plg::ResourceInfo &resource(const std::string &name, int usage = Plg::RESUSG_NONE) {
        auto it = resources.find(name.c_str());
        if (it.atEnd()) {
            Plg::ResourceInfo info;
            info.usage = usage;
            std::string model = "l/c/";
            for (char c : name)
                model += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            info.modelSpec = Plg::ModelSpec{model.c_str(), "", ""};
            resources.insert(name.c_str(), info);
            it = resources.find(name.c_str());
        }
        return *it.value();
    }

    void port(const std::string &res, const std::string &name, int width, int direction,
              int kind = Plg::PORT_DATA) {
        resource(res).ports.pushBack(PlgTest::port(name, direction, bits(width), kind));
    }

    // A single-cycle function with the given outputs and control values (port, value) in order.
    void function(const std::string &res, const std::string &name,
                  const std::vector<std::string> &outputs, const Controls &controls = {}) {
        Plg::FunctionInfo fn;
        Plg::List<Plg::String> outs;
        for (const auto &o : outputs)
            outs.pushBack(o.c_str());
        fn.setOutputs(outs);
        Plg::SingleCycleProtocol::SignalMap signals = signalMap(controls);
        fn.setProtocol(new Plg::SingleCycleProtocol(&signals));
        resource(res).functions.insert(name.c_str(), fn);
    }

    void multiCycleFunction(const std::string &res, const std::string &name,
                            const Controls &controls, const char *start, char startActive,
                            const char *fin, char finActive, const char *cancel,
                            char cancelActive) {
        Plg::FunctionInfo fn;
        fn.setProtocol(new Plg::MultiCycleProtocol(
            signalMap(controls), Plg::ProtocolSignal(start, startActive),
            Plg::ProtocolSignal(fin, finActive), Plg::ProtocolSignal(cancel, cancelActive)));
        resource(res).functions.insert(name.c_str(), fn);
    }

    // A resource of the given usage with an output of `width` bits and its function "read",
    // as the program counter and the instruction register are; ports added before stay first.
    Plg::ResourceInfo &readable(const std::string &name, int usage, const std::string &output,
                                int width) {
        Plg::ResourceInfo &r = resource(name);
        r.usage = usage;
        port(name, output, width, Plg::DIR_OUT);
        function(name, "read", {output});
        return r;
    }

    // A program counter "pc" and an instruction register "ir", each with a read function.
    void addPcAndIr(int pcWidth = 32) {
        readable("pc", Plg::RESUSG_PROGCOUNTER, "dout", pcWidth);
        readable("ir", Plg::RESUSG_INSTRREG, "dout", 16);
    }

    Plg::InstrBehavior &instruction(const std::string &name) {
        auto it = instructions.find(name.c_str());
        if (it.atEnd()) {
            Plg::InstrBehavior behavior;
            behavior.setFuncExecs(Plg::StageFuncExecTable(stages.count()));
            instructions.insert(name.c_str(), behavior);
            bindings->addInstruction(name);
            it = instructions.find(name.c_str());
        }
        return *it.value();
    }

    void call(const std::string &instr, int stage, const std::string &res, const std::string &fn,
              const std::string &condition = "") {
        Plg::InstrBehavior &behavior = instruction(instr);
        Plg::StageFuncExecTable table = behavior.funcExecs();
        table.get(stage)->pushBack(exec(res, fn, condition));
        behavior.setFuncExecs(table);
    }

    void routineCall(const std::string &routine, const std::string &res, const std::string &fn,
                     const std::string &condition = "") {
        auto it = routines.find(routine.c_str());
        if (it.atEnd()) {
            routines.insert(routine.c_str(), Plg::InterruptBehavior());
            it = routines.find(routine.c_str());
        }
        it.value()->funcExecs.pushBack(exec(res, fn, condition));
    }

    std::unique_ptr<Plg::ControllerComponent> build() {
        return std::make_unique<Plg::ControllerComponent>(
            "plg_controller", &parameters, &stages, &resources, &instructions, std::move(bindings),
            &routines, &interrupts);
    }

private:
    static Plg::SingleCycleProtocol::SignalMap signalMap(const Controls &controls) {
        Plg::SingleCycleProtocol::SignalMap signals;
        for (const auto &c : controls)
            signals.insert(c.first.c_str(), c.second.c_str());
        return signals;
    }

    static Plg::FuncExecInfo exec(const std::string &res, const std::string &fn,
                                  const std::string &condition) {
        Plg::FuncExecInfo info;
        info.resource = res.c_str();
        info.function = fn.c_str();
        info.condition = condition.c_str();
        return info;
    }
};

} // namespace PlgTest

#endif
