// Writes the sample components as VHDL into the directory named on the command line, for the
// ghdl checks.
#include "generator/core/GeneratorErrors.h"
#include "generator/writers/vhdl/VHDLWriter.h"
#include "tests/generator_verilog/VerilogSamples.h"
#include "tests/generator_vhdl/VHDLSamples.h"
#include "tests/support/NullModelDatabase.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

// Writes three tops through one writer and one set of outputs, then commits them together. Exit
// status 2 means wrong usage, 255 a failed run and 0 success.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output_dir\n", argv[0]);
        return 2;
    }
    std::error_code error;
    // The error_code overload reports a failure without throwing, and a directory that already
    // exists is no error.
    std::filesystem::create_directories(argv[1], error);
    try {
        PlgTest::NullModelDatabase database; // the samples hold no database component
        Plg::RunOutputs outputs;
        Plg::VHDLWriter writer(database, outputs);
        Plg::buildSampleTop()->write(writer, argv[1], "ns_sample_top", true);
        Plg::buildSampleSelect()->write(writer, argv[1], "ns_sample_select", true);
        Plg::buildSampleShell()->write(writer, argv[1], "ns_sample_shell", true);
        // The commit follows all three writes, since they share `outputs`.
        if (!outputs.commit())
            Plg::cannotWriteOutput(outputs.failedPath(), outputs.failedReason());
    } catch (const orvane::ToolError &failure) {
        // This text is printed as it stands, while a RunTimeError gets the prefix and newline
        // added below.
        std::fputs(failure.what(), stderr);
        return 255;
    } catch (const Plg::RunTimeError &failure) {
        std::fprintf(stderr, "pilgo: error: %s\n", failure.what());
        return 255;
    }
    return 0;
}
