// Writes a synthetic processor description with a given number of instructions: the bundled
// processor with copies of its ADD instruction, each under a fresh name and an encoding no
// instruction uses (opcodes 11xxxx first, then the other free opcodes, then the free function
// codes of opcode 000000).
//   bench_generator COUNT SOURCE.desc OUTPUT.desc
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The 6-bit value of every `NAME = "bits"` in the text.
std::set<unsigned> valuesOf(const std::string &text, const std::string &name) {
    std::set<unsigned> values;
    const std::string head = name + " = \"";
    for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1))
        values.insert(unsigned(std::stoul(text.substr(at + head.size(), 6), nullptr, 2)));
    return values;
}

// The (opcode, function code) pairs that clash with no instruction of the text: an opcode of
// its own with any function code, or opcode 000000 (register-register) with a free one.
std::vector<std::pair<unsigned, unsigned>> freeCodes(const std::string &text) {
    const std::set<unsigned> ops = valuesOf(text, "opecode op");
    const std::set<unsigned> fns = valuesOf(text, "opecode fn");
    std::vector<std::pair<unsigned, unsigned>> codes;
    for (unsigned k = 0; k < 64; ++k) {
        const unsigned op = (0x30u + k) % 64;
        if (!ops.count(op))
            for (unsigned fn = 0; fn < 64; ++fn)
                codes.emplace_back(op, fn);
    }
    for (unsigned fn = 0; fn < 64; ++fn)
        if (!fns.count(fn))
            codes.emplace_back(0u, fn);
    return codes;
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
    const std::vector<std::pair<unsigned, unsigned>> codes = freeCodes(text);
    if (extra < 0 || extra > long(codes.size())) {
        std::cerr << "bench_generator: cannot make " << wanted << " instructions\n";
        return 1;
    }
    std::string copies;
    for (long i = 0; i < extra; ++i) {
        std::string copy = block;
        copy.replace(copy.find("ADD"), 3, "XADD" + std::to_string(i));
        const std::size_t op = copy.find("opecode op = \"000000\"");
        copy.replace(op, 21, "opecode op = \"" + bits(codes[std::size_t(i)].first, 6) + "\"");
        const std::size_t fn = copy.find("opecode fn = \"100000\"");
        copy.replace(fn, 21, "opecode fn = \"" + bits(codes[std::size_t(i)].second, 6) + "\"");
        copies += copy;
    }
    std::ofstream out(argv[3]);
    out << text.substr(0, next) << copies << text.substr(next);
    return out ? 0 : 1;
}
