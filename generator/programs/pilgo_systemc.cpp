// pilgo-systemc: the RTL generator build that writes SystemC.
#include "common/standard_descriptors.h"
#include "generator/core/ModelDatabase.h"
#include "generator/datapath/TopLevelBackEnd.h"
#include "generator/driver/Driver.h"
#include "generator/writers/systemc/SystemCWriter.h"

#include <iostream>

// The writer, the back end and runGenerator all receive the same outputs object. It is declared
// before the first two, so it is destroyed after them.
int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    Plg::RunOutputs outputs;
    Plg::SystemCWriter writer(Plg::defaultModelDatabase(), outputs);
    Plg::TopLevelBackEnd backEnd(writer, outputs);
    return Plg::runGenerator(argc, argv, backEnd, outputs, std::cout, std::cerr);
}
