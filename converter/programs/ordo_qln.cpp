// ordo-qln: turns an architecture file into the XML processor description.
#include "converter/ConverterDriver.h"

#include <iostream>

int main(int argc, char **argv) { return ordo::runQln(argc, argv, std::cout, std::cerr); }
