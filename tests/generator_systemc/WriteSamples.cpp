// Writes the sample modules as SystemC into the directory named on the command line, for the
// compile and simulation tests.
#include "generator/core/GeneratorErrors.h"
#include "generator/writers/systemc/SystemCWriter.h"
#include "tests/generator_systemc/SystemCSamples.h"
#include "tests/generator_verilog/VerilogSamples.h"
#include "tests/support/NullModelDatabase.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output_dir\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    try {
        PlgTest::NullModelDatabase database; // the samples hold no database component
        Plg::RunOutputs outputs;
        Plg::SystemCWriter writer(database, outputs);
        Plg::buildSampleTop()->write(writer, argv[1], "ns_sample_top", true);
        Plg::buildWideTop()->write(writer, argv[1], "ns_sample_top", true);
        if (!outputs.commit())
            Plg::cannotWriteOutput(outputs.failedPath(), outputs.failedReason());
    } catch (const orvane::ToolError &failure) {
        std::fputs(failure.what(), stderr);
        return 255;
    } catch (const Plg::RunTimeError &failure) {
        std::fprintf(stderr, "pilgo: error: %s\n", failure.what());
        return 255;
    }
    return 0;
}
