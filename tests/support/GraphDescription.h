// Description tables built in code for the tests of the graph, the top level and the
// controller: the tables a run's front end fills, and the blocks that every small processor
// repeats (clock and reset ports, a program counter and an instruction register).
#ifndef TESTS_SUPPORT_GRAPHDESCRIPTION_H
#define TESTS_SUPPORT_GRAPHDESCRIPTION_H

#include "generator/core/CtrlProtocol.h"
#include "generator/core/DescriptionTables.h"
#include "generator/core/RunState.h"

#include <string>
#include <utility>
#include <vector>

namespace PlgTest {

inline const Plg::Type kBit(Plg::SIG_BIT, Plg::Range(0, 0));
inline const Plg::Type kByte(Plg::SIG_BITVECTOR, Plg::Range(7, 0));

inline Plg::PortInfo port(const std::string &name, int direction, const Plg::Type &type,
                          int attribute = Plg::PORT_DATA) {
    Plg::PortInfo p;
    p.setName(name.c_str());
    p.setDirection(direction);
    p.setType(type);
    p.setAttribute(attribute);
    return p;
}

// A single-cycle function with an output port (none: null) and its control values in order.
inline Plg::FunctionInfo
function(const char *output,
         const std::vector<std::pair<const char *, const char *>> &controls = {}) {
    Plg::FunctionInfo f;
    Plg::List<Plg::String> outputs;
    if (output)
        outputs.pushBack(output);
    f.setOutputs(outputs);
    Plg::SingleCycleProtocol::SignalMap signals;
    for (const auto &c : controls)
        signals.insert(c.first, c.second);
    f.setProtocol(new Plg::SingleCycleProtocol(&signals));
    return f;
}

// The tables of one description; the top level and the controller keep pointers into them,
// so the object must outlive both. Stage 1 is the fetch stage and stage 2 the decode stage.
struct GraphDescription {
    Plg::List<Plg::PortInfo> externalPorts;
    Plg::Map<int, Plg::String> parameters;
    Plg::StageInfoTable stages;
    Plg::ResourceMap resources;
    Plg::ExternalConnectionMap connectTo;
    Plg::InstrMap instructions;
    Plg::InterruptBehaviorMap behaviours;
    Plg::InterruptMap interrupts;

    // The stages by name, the first the fetch stage and the second the decode stage; the
    // processor ports CLK and RST; no interrupts and no delayed branch.
    explicit GraphDescription(const std::vector<std::string> &stageNames)
        : stages(static_cast<int>(stageNames.size())) {
        externalPorts.pushBack(port("CLK", Plg::DIR_IN, kBit, Plg::PORT_CLOCK));
        externalPorts.pushBack(port("RST", Plg::DIR_IN, kBit, Plg::PORT_RESET));
        parameters.insert(Plg::PARAM_USE_DELAYED_BRANCH, "no");
        parameters.insert(Plg::PARAM_NUM_DELAYED_SLOTS, "0");
        parameters.insert(Plg::PARAM_USE_INTERRUPT, "no");
        for (std::size_t i = 0; i < stageNames.size(); ++i) {
            const int attributes = i == 0 ? Plg::STAGE_FETCH : i == 1 ? Plg::STAGE_DECODE : 0;
            stages.set(static_cast<int>(i) + 1,
                       Plg::StageInfo{stageNames[i].c_str(), Plg::StageAttributes(attributes)});
        }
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

    // A resource with a byte-wide output DOUT (after a clock input CLK when `clocked`) and its
    // function "read", as the program counter ("PC") and the instruction register ("IR") are.
    Plg::ResourceInfo &readable(const std::string &name, int usage, bool clocked = false) {
        Plg::ResourceInfo &r = resource(name, usage);
        if (clocked)
            r.ports.pushBack(port("CLK", Plg::DIR_IN, kBit, Plg::PORT_CLOCK));
        r.ports.pushBack(port("DOUT", Plg::DIR_OUT, kByte));
        r.functions.insert("read", function("DOUT"));
        return r;
    }
};

} // namespace PlgTest

#endif
