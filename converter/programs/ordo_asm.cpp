// ordo-asm: turns an architecture file into the assembler description.
#include "converter/ConverterDriver.h"

#include <iostream>

int main(int argc, char **argv) { return ordo::runAsm(argc, argv, std::cout, std::cerr); }
