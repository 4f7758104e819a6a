// tessar: converts a design file into the generator's two input files.
#include "designtools/tessar/Tessar.h"

#include <iostream>

int main(int argc, char **argv) {
    dt::VornModelLookup models;
    return dt::run_tessar(argc, argv, std::cout, std::cerr, models);
}
