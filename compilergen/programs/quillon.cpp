// quillon: the compiler generator.
#include "common/standard_descriptors.h"
#include "common/standard_output.h"
#include "common/tool_error.h"
#include "compilergen/driver/QuillonMain.h"

#include <iostream>
#include <new>

namespace {

int generateOnStandardOutput(int argc, char **argv) {
    orvane::StandardOutput out;
    const int status = qg::run_quillon(argc, argv, out.stream(), std::cerr);
    if (const int error = out.finish()) {
        std::cerr << "Error: cannot write standard output: " << orvane::errnoText(error)
                  << std::endl;
        return 1;
    }
    return status;
}

} // namespace

int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    try {
        return generateOnStandardOutput(argc, argv);
    } catch (const std::bad_alloc &) {
        // Memory that ran out outside the run's own guard (standard output not yet made, say).
        return qg::report_out_of_memory(std::cout, std::cerr);
    }
}
