// Test helper: the generated controller written as Verilog and run in iverilog against a
// testbench text.
#ifndef PLG_TESTS_CONTROLLERSIM_H
#define PLG_TESTS_CONTROLLERSIM_H

#include "generator/controller/ControllerComponent.h"
#include "generator/writers/verilog/VerilogWriter.h"
#include "tests/support/NullModelDatabase.h"
#include "tests/support/ProcessRunner.h"

#include <cstdlib>
#include <set>
#include <string>

namespace Plg {

// Signals that something in the controller drives: assignment targets and register outputs.
inline std::set<HDLNamedObject *> drivenObjects(const ControllerComponent &c) {
    std::set<HDLNamedObject *> driven;
    for (auto it = c.statements().begin(); !it.atEnd(); it.next()) {
        HDLStatement *s = *it.get();
        if (auto *a = dynamic_cast<HDLAssignment *>(s))
            driven.insert(a->target());
        else if (auto *b = dynamic_cast<HDLBitAssignment *>(s))
            driven.insert(b->target());
        else if (auto *p = dynamic_cast<HDLPartAssignment *>(s))
            driven.insert(p->target());
    }
    for (auto it = c.instances().begin(); !it.atEnd(); it.next())
        for (auto con = it.get()->connections.begin(); !con.atEnd(); con.next())
            if (con.get()->port->direction() == 1)
                driven.insert(con.get()->actual);
    return driven;
}

// The declaration range of a Verilog reg or wire of this type, "" for a single bit.
inline std::string verilogRange(const Type &type) {
    return type.width() == 1 && !type.isVector() ? ""
                                                 : "[" + std::to_string(type.width() - 1) + ":0] ";
}

struct SimResult {
    bool ran = false; // compiled and simulated
    std::string log;  // what iverilog and vvp printed
};

// Writes the controller and the testbench module `tb` into a fresh directory and simulates.
inline SimResult simulateController(ControllerComponent &c, const std::string &testbench) {
    testing_support::TempDir dir;
    PlgTest::NullModelDatabase database;
    RunOutputs outputs;
    VerilogWriter writer(database, outputs);
    c.write(writer, dir.path().c_str(), "ns", false);
    if (!outputs.commit())
        return {false, "cannot write " + outputs.failedPath() + ": " + outputs.failedReason()};
    testing_support::writeFile(dir.path() / "tb.v", testbench);
    const std::string d = dir.path().string();
    const std::string log = d + "/sim.log";
    SimResult result;
    result.ran = std::system(("cd '" + d + "' && iverilog -g2005 -s tb -o sim *.v >'" + log +
                              "' 2>&1 && vvp -n sim >>'" + log + "' 2>&1")
                                 .c_str()) == 0;
    result.log = testing_support::readFile(log);
    return result;
}

} // namespace Plg

#endif
