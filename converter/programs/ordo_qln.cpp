// ordo-qln: turns an architecture file into the XML processor description.
#include "common/standard_descriptors.h"
#include "converter/ConverterDriver.h"

#include <iostream>

int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    return ordo::runQln(argc, argv, std::cout, std::cerr);
}
