// Writes the sample modules into the directory named on the command line, for the
// simulation, synthesis-check and lint tests.
#include "generator/datapath/GenerationError.h"
#include "generator/writers/verilog/VerilogWriter.h"
#include "tests/generator_verilog/VerilogSamples.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The samples hold no database component.
class NoModelDatabase : public Plg::ModelDatabase {
public:
    void setDefaultLanguage(const char *) override {}
    int convertDesignLevel(const char *, int &) override { return 4; }
    int search(const char *, std::string &) override { return 3; }
    int writeInstance(const char *, const char *, int, int, const char *) override { return 9; }
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output_dir\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    try {
        NoModelDatabase database;
        Plg::VerilogWriter writer(database);
        Plg::buildSampleTop()->write(writer, argv[1], "ns_sample_top", true);
    } catch (const Plg::RunTimeError &failure) {
        std::fprintf(stderr, "pilgo: error: %s\n", failure.what());
        return 255;
    }
    return 0;
}
