// quillon: the compiler generator.
#include "compilergen/programs/QuillonMain.h"
#include "compilergen/programs/StandardOutput.h"

#include <iostream>

int main(int argc, char **argv) {
    qg::StandardOutput out;
    const int status = qg::run_quillon(argc, argv, out.stream(), std::cerr);
    return out.finish(std::cerr) ? status : 1;
}
