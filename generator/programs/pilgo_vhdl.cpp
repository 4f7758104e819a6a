// pilgo-vhdl: the RTL generator build that writes VHDL.
#include "generator/programs/Driver.h"

int main(int argc, char **argv) {
    // The VHDL writer's back end is handed to the driver here once the model can be built.
    return Plg::runGenerator(argc, argv, nullptr);
}
