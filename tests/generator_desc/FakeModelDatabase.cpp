/*
 * Serves model data from tables held in memory, so that parsing can be tested with chosen port
 * lists, function texts and failures. A caller turns a model name into a path with search and
 * passes that path to the other calls, which cut the name out of it again. The size is asked for
 * first, because the text calls copy no more than the size they are given. Zero means success; 3,
 * 4 and 5 stand for an unknown model, design level and parameter text.
 */
#include "FakeModelDatabase.h"

#include <algorithm>
#include <cstring>

namespace PlgTest {

namespace {

const char *const kPathPrefix = "/vorn/lib/class/";

} // namespace

// On an unknown name the path is left as it was, so callers must look at the return value first.
int FakeModelDatabase::search(const Plg::String &modelName, Plg::String &modelPath) {
    ++searches;
    if (!models.count(modelName.c_str()))
        return 3;
    modelPath = (std::string(kPathPrefix) + modelName.c_str()).c_str();
    return 0;
}

int FakeModelDatabase::convertDesignLevel(const Plg::String &designLevel, int &level) {
    if (!levels.count(designLevel.c_str()))
        return 4;
    // The number of a level is its position in the container, starting at 0, so adding a name can
    // renumber others.
    level = static_cast<int>(std::distance(levels.begin(), levels.find(designLevel.c_str())));
    return 0;
}

// Drops as many characters as the prefix has, without comparing them: "/vorn/lib/class/mask8"
// becomes "mask8". A path shorter than the prefix makes substr throw std::out_of_range.
const FakeModel *FakeModelDatabase::modelOf(const Plg::String &path) const {
    const std::string p = path.c_str();
    auto it = models.find(p.substr(std::strlen(kPathPrefix)));
    return it == models.end() ? nullptr : &it->second;
}

// The parameter text is checked before the model's own error code, so a model set up to fail does
// so only with a parameter it accepts. Any method other than the port info one measures the
// function text.
int FakeModelDatabase::sizeOfObject(int method, const Plg::String &modelPath, int,
                                    const Plg::String &parameters, int &size) {
    const FakeModel *m = modelOf(modelPath);
    if (!m)
        return 3;
    if (!m->parameters.count(parameters.c_str()))
        return 5;
    if (m->sizeError)
        return m->sizeError;
    const std::string &text = method == Plg::VORN_METHOD_PORTINFO ? m->portInfo : m->functions;
    size = static_cast<int>(text.size());
    return 0;
}

namespace {

// Copies no terminating zero, so the reader has to go by the size. A smaller buffer gets a
// truncated text.
void fill(char *buffer, int size, const std::string &text) {
    std::memcpy(buffer, text.data(),
                std::min<std::size_t>(static_cast<std::size_t>(size), text.size()));
}

} // namespace

int FakeModelDatabase::portInfo(char *buffer, int size, const Plg::String &modelPath, int,
                                const Plg::String &) {
    const FakeModel *m = modelOf(modelPath);
    if (!m)
        return 3;
    fill(buffer, size, m->portInfo);
    return 0;
}

int FakeModelDatabase::functionConv(char *buffer, int size, const Plg::String &modelPath, int,
                                    const Plg::String &) {
    const FakeModel *m = modelOf(modelPath);
    if (!m)
        return 3;
    fill(buffer, size, m->functions);
    return 0;
}

FakeModelDatabase makeFixtureDatabase() {
    FakeModelDatabase db;
    const std::string reg32Ports = "clk in bit clock\n"
                                   "rst in bit reset\n"
                                   "din in bit_vector 31 0 data\n"
                                   "dout out bit_vector 31 0 data\n"
                                   "we in bit ctrl\n";
    // read has no protocol section at all; write has a single-cycle protocol.
    const std::string reg32Functions =
        "function read { output { bit [31:0] dout; } }\n"
        "function write { input { bit [31:0] din; } control { in bit we; }\n"
        "  protocol { single_cycle_protocol { we = '1'; } } }\n";
    db.models["pc32"] = {reg32Ports, reg32Functions};
    db.models["ir32"] = {reg32Ports, reg32Functions};
    db.models["rf32"] = {"clk in bit clock\n"
                         "ra in bit_vector 4 0 data\n"
                         "rd out bit_vector 31 0 data\n"
                         "wa in bit_vector 4 0 data\n"
                         "wd in bit_vector 31 0 data\n"
                         "we in bit ctrl\n",
                         "function read { input { bit [4:0] ra; } output { bit [31:0] rd; }\n"
                         "  protocol { } }\n"
                         "function write { input { bit [4:0] wa; bit [31:0] wd; }\n"
                         "  control { in bit we; }\n"
                         "  protocol { single_cycle_protocol { we = '1'; } } }\n"};
    const std::string mask8Ports = "clk in bit clock\n"
                                   "din in bit_vector 7 0 data\n"
                                   "dout out bit_vector 7 0 data\n"
                                   "we in bit ctrl\n";
    const std::string mask8Write = "function write { input { bit [7:0] din; }\n"
                                   "  control { in bit we; }\n"
                                   "  protocol { single_cycle_protocol { we = '1'; } } }\n";
    db.models["mask8"] = {mask8Ports,
                          "function read { output { bit [7:0] dout; } protocol { } }\n" +
                              mask8Write,
                          {"bit_width=8"}};
    // Has the ports of mask8 but no read function, which makes it unusable as a mask register
    // (error 100).
    db.models["noread8"] = {mask8Ports, mask8Write, {"bit_width=8"}};
    db.models["mask1"] = {"clk in bit clock\ndout out bit data\n",
                          "function read { output { bit dout; } protocol { } }\n",
                          {"bit_width=1"}};
    // Covers the handshake forms: load finishes on ack = '1' and store on ack = '0', and load also
    // has a cancel signal and a fixed two-bit mode value.
    db.models["mem32"] = {
        "clk in bit clock\n"
        "addr in bit_vector 31 0 data\n"
        "rdata out bit_vector 31 0 data\n"
        "wdata in bit_vector 31 0 data\n"
        "req in bit ctrl\n"
        "ack out bit ctrl\n"
        "abort in bit ctrl\n"
        "mode in bit_vector 1 0 mode\n",
        "/* memory with a handshake */\n"
        "function load { input { bit [31:0] addr; } output { bit [31:0] rdata; }\n"
        "  control { in bit req; out bit ack; in bit abort; in bit [1:0] mode; }\n"
        "  protocol { multi_cycle_protocol { start_signal req = '1'; fin_signal ack = '1';\n"
        "    cancel_signal abort = '1'; mode = \"01\"; } } }\n"
        "function store { input { bit [31:0] addr; bit [31:0] wdata; }\n"
        "  control { in bit req; out bit ack; }\n"
        "  protocol { multi_cycle_protocol { start_signal req = '1'; fin_signal ack = '0'; } } "
        "}\n"};
    db.models["alu32"] = {"a in bit_vector 31 0 data\n"
                          "b in bit_vector 31 0 data\n"
                          "y out bit_vector 31 0 data\n"
                          "zero out bit data\n",
                          "function add { input { bit [31:0] a; bit [31:0] b; }\n"
                          "  output { bit [31:0] y; bit zero; } }\n"};
    // Both texts have size 0 while the size call still succeeds, which is why the error table
    // expects code 0 in the message for this model.
    db.models["empty"] = {"", ""};
    db.models["broken"] = {reg32Ports, reg32Functions};
    // Set after the assignment above, which replaces the whole entry.
    db.models["broken"].sizeError = 21;
    // The port line lacks the kind that ends the lines of the other models.
    db.models["badports"] = {"clk in bit\n", reg32Functions};
    // Declares dout as a 10-bit input, while the port list has it as a 32-bit output.
    db.models["badfuncs"] = {reg32Ports, "function read { input { bit [9:0] dout; } }\n"};
    return db;
}

} // namespace PlgTest
