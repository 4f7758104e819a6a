// quillon: the compiler generator.
#include "compilergen/driver/QuillonMain.h"

#include <iostream>

int main(int argc, char **argv) { return qg::run_quillon(argc, argv, std::cout, std::cerr); }
