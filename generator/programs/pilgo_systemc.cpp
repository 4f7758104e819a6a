// pilgo-systemc: the RTL generator build that writes SystemC.
#include "generator/programs/Driver.h"

int main(int argc, char **argv) {
    // The SystemC writer's back end is handed to the driver here once the model can be built.
    return Plg::runGenerator(argc, argv, nullptr);
}
