// pilgo-verilog: the RTL generator build that writes Verilog.
#include "generator/core/Driver.h"

int main(int argc, char **argv) {
    // The Verilog writer's back end is handed to the driver here once the model can be built.
    return Plg::runGenerator(argc, argv, nullptr);
}
