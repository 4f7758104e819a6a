// pilgo-verilog: the RTL generator build that writes Verilog.
#include "generator/core/ModelDatabase.h"
#include "generator/datapath/TopLevelBackEnd.h"
#include "generator/driver/Driver.h"
#include "generator/writers/verilog/VerilogWriter.h"

int main(int argc, char **argv) {
    Plg::VerilogWriter writer(Plg::defaultModelDatabase());
    Plg::TopLevelBackEnd backEnd(writer);
    return Plg::runGenerator(argc, argv, &backEnd);
}
