// A database component written through the model database library is Verilog that iverilog
// accepts, for every model of the bundled database.
#include "generator/core/ModelDatabase.h"
#include "generator/writers/verilog/VerilogWriter.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

namespace {

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::TempDir;

TEST(DatabaseInstanceTool, BundledModelsCompile) {
    struct Case {
        const char *name, *model, *parameters;
    };
    const Case cases[] = {
        {"vorn_pc32_w32", "pc32", "bit_width=32"},
        {"vorn_ir32_w32", "ir32", "bit_width=32"},
        {"vorn_msr32_w32", "msr32", "bit_width=32"},
        {"vorn_imem32_w32", "imem32", "bit_width=32"},
        {"vorn_dmem32_w32", "dmem32", "bit_width=32"},
        {"vorn_rf32_w32", "rf32", "bit_width=32 num_regs=32"},
        {"vorn_alu32_w16", "alu32", "bit_width=16"},
        {"vorn_mul32_w32", "mul32", "bit_width=32"},
        {"vorn_pcl32_w16", "pcl32", "bit_width=16"},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        Plg::RunOutputs outputs;
        Plg::VerilogWriter writer(Plg::defaultModelDatabase(), outputs);
        writer.writeDatabaseComponent(dir.path().c_str(), "ns_top", c.name, c.model, "rt",
                                      c.parameters, true);
        ASSERT_TRUE(outputs.commit()) << outputs.failedReason();
        const std::string file = (dir.path() / (std::string(c.name) + ".v")).string();
        EXPECT_NE(readFile(file).find(std::string("module ") + c.name), std::string::npos);
        // The compiled image goes to a scratch file: iverilog marks its output executable, which
        // as root would change /dev/null's mode for everyone.
        const std::string image = (dir.path() / (std::string(c.name) + ".vvp")).string();
        const auto run = runProgram(IVERILOG_PROGRAM, {"-o", image, file}, dir.path());
        EXPECT_EQ(run.status, 0) << run.out << run.err;
    }
}

} // namespace
