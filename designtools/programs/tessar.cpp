// tessar: converts a design file into the generator's two input files.
#include "designtools/tessar/Tessar.h"
#include "common/standard_descriptors.h"

#include <iostream>

int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    dt::VornModelLookup models;
    return dt::run_tessar(argc, argv, std::cout, std::cerr, models);
}
