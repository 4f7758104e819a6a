// ordo-asm: turns an architecture file into the assembler description.
#include "common/standard_descriptors.h"
#include "converter/ConverterDriver.h"

#include <iostream>

int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    return ordo::runAsm(argc, argv, std::cout, std::cerr);
}
