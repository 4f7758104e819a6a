// pilgo-vhdl: the RTL generator build that writes VHDL.
#include "generator/core/ModelDatabase.h"
#include "generator/datapath/TopLevelBackEnd.h"
#include "generator/driver/Driver.h"
#include "generator/writers/vhdl/VHDLWriter.h"

int main(int argc, char **argv) {
    Plg::VHDLWriter writer(Plg::defaultModelDatabase());
    Plg::TopLevelBackEnd backEnd(writer);
    return Plg::runGenerator(argc, argv, &backEnd);
}
