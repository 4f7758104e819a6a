// pilgo-verilog: the RTL generator build that writes Verilog.
#include "common/standard_descriptors.h"
#include "generator/core/ModelDatabase.h"
#include "generator/datapath/TopLevelBackEnd.h"
#include "generator/driver/Driver.h"
#include "generator/writers/verilog/VerilogWriter.h"

#include <iostream>

// Declaration order matters: outputs comes first because the writer takes it, and the writer
// precedes the back end that uses it. Destruction runs the other way round.
int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    Plg::RunOutputs outputs;
    Plg::VerilogWriter writer(Plg::defaultModelDatabase(), outputs);
    Plg::TopLevelBackEnd backEnd(writer, outputs);
    return Plg::runGenerator(argc, argv, backEnd, outputs, std::cout, std::cerr);
}
