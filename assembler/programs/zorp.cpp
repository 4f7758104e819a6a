// zorp: the table-driven assembler.
#include "assembler/Driver.h"
#include "common/standard_descriptors.h"

#include <iostream>

// The standard descriptors must be in place before the assembler uses its streams.
int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    return zorp::runAssembler(argc, argv, std::cout, std::cerr);
}
