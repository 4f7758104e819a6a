// Writes a synthetic processor description with a given number of instructions: the bundled
// processor with copies of its ADD instruction, each under a fresh name and encoding.
//   bench_generator COUNT SOURCE.desc OUTPUT.desc
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string bits(unsigned value, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i)
        out += (value >> i) & 1u ? '1' : '0';
    return out;
}

int count(const std::string &text, const std::string &what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: bench_generator COUNT SOURCE.desc OUTPUT.desc\n";
        return 1;
    }
    const long wanted = std::strtol(argv[1], nullptr, 10);
    std::ifstream in(argv[2]);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const std::size_t add = text.find("\ninstruction ADD :");
    const std::size_t next = text.find("\ninstruction ", add + 1);
    if (!in || add == std::string::npos || next == std::string::npos) {
        std::cerr << "bench_generator: no ADD instruction in " << argv[2] << "\n";
        return 1;
    }
    const std::string block = text.substr(add, next - add);
    const long extra = wanted - count(text, "\ninstruction ");
    // Opcodes 11xxxx are free in the bundled processor: 16 of them times 64 function codes.
    if (extra < 0 || extra > 16 * 64) {
        std::cerr << "bench_generator: cannot make " << wanted << " instructions\n";
        return 1;
    }
    std::string copies;
    for (long i = 0; i < extra; ++i) {
        std::string copy = block;
        copy.replace(copy.find("ADD"), 3, "XADD" + std::to_string(i));
        const std::size_t op = copy.find("opecode op = \"000000\"");
        copy.replace(op, 21, "opecode op = \"" + bits(0x30u + unsigned(i / 64), 6) + "\"");
        const std::size_t fn = copy.find("opecode fn = \"100000\"");
        copy.replace(fn, 21, "opecode fn = \"" + bits(unsigned(i % 64), 6) + "\"");
        copies += copy;
    }
    std::ofstream out(argv[3]);
    out << text.substr(0, next) << copies << text.substr(next);
    return out ? 0 : 1;
}
