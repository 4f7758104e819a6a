// zorp: the table-driven assembler.
#include "assembler/Driver.h"
#include "common/standard_descriptors.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    return zorp::runAssembler(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                              std::cerr);
}
