// quillon: the compiler generator.
#include "common/standard_descriptors.h"
#include "common/standard_output.h"
#include "common/tool_error.h"
#include "compilergen/driver/QuillonMain.h"

#include <iostream>

int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    orvane::StandardOutput out;
    const int status = qg::run_quillon(argc, argv, out.stream(), std::cerr);
    if (const int error = out.finish()) {
        std::cerr << "Error: cannot write standard output: " << orvane::errnoText(error)
                  << std::endl;
        return 1;
    }
    return status;
}
