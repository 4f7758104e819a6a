// The estimation data of a model file: shape, timing and power triples, function cycles and
// power, and the full-path delay text.
//
// Input: a first line "LEVEL PARAMETERS" (the design level's number and the parameter string
// of every query), then the model file. No perl can be found on the search path the target
// sets, so a method script from the input is never run.
// The readers agree: the full-path delay text reads as the timing triple, whichever way it is
// handed out; the cycles of a named function are those the function walk gave for it.
#include "fuzz/vornapi/fuzz_support.h"
#include "vornapi/estimate_lookup.h"
#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

void check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "estimates oracle: %s\n", what);
        std::abort();
    }
}

struct Query {
    std::string model;
    int level;
    std::string params;
    size_t fileSize;
};

// The three texts of a full-path delay text "max\n@\ntyp\n@\nmin\n@\n".
std::vector<std::string> fullpathParts(const std::string &text) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find("\n@\n", from)) != std::string::npos; from = at + 3)
        parts.push_back(text.substr(from, at - from));
    check(from == text.size(), "the full-path delay text does not end with its separator");
    return parts;
}

std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The full-path delay text through the three calls, and against the timing triple.
void checkFullpath(const Query &q) {
    // The text holds three values of the file and separators: a buffer the file's size and
    // more takes it.
    std::vector<char> buf(q.fileSize + 16);
    const int rc = vorn_basic_delay_fullpath_sized(buf.data(), static_cast<int>(buf.size()),
                                                   q.model.c_str(), q.level, q.params.c_str());
    const std::string text = rc == 0 ? buf.data() : "";
    const std::string out = vornfuzz::scratchRoot() + "/fullpath.out";
    const int frc =
        vorn_basic_fdelay_fullpath(out.c_str(), q.model.c_str(), q.level, q.params.c_str());
    check(frc == rc, "the full-path delay to a file answers otherwise");
    if (rc != 0)
        return;
    check(readText(out) == text, "the full-path delay file differs from the text");
    const std::vector<std::string> parts = fullpathParts(text);
    check(parts.size() == 3, "the full-path delay text has not three values");
    double timing[3];
    if (vorn_basic_timing(timing, 2, q.model.c_str(), q.level, q.params.c_str()) != 0)
        return;
    for (int i = 0; i < 3; ++i) {
        double value = 0;
        check(vornapi::toNumber(parts[static_cast<size_t>(i)], &value) && value == timing[i],
              "the full-path delay text differs from the timing triple");
    }
}

using Walk = std::vector<std::pair<std::string, std::string>>;

int collectCycles(int, const char *, int, const char *, const char *name, const char *value,
                  void *user) {
    static_cast<Walk *>(user)->emplace_back(name, value);
    return 1;
}

int countPower(int, const char *, int, const char *, const char *, const double *, void *user) {
    ++*static_cast<int *>(user);
    return 1;
}

// The first and the last function the walk names read, by their names, the value the walk
// gave first for that name (or for a function named "all"). Each read walks the whole range
// again, so two stand for all.
void checkFunctionCycles(const Query &q) {
    Walk walk;
    if (vorn_basic_function_cycle(1, q.model.c_str(), q.level, q.params.c_str(), collectCycles,
                                  &walk) != 0 ||
        walk.empty())
        return;
    for (const auto &entry : {walk.front(), walk.back()}) {
        const std::string *value = nullptr;
        for (const auto &candidate : walk)
            if (candidate.first == entry.first || candidate.first == "all") {
                value = &candidate.second;
                break;
            }
        int cycles = -1;
        const int rc = vorn_a_function_cycle(&cycles, 0, q.model.c_str(), q.level, q.params.c_str(),
                                             entry.first.c_str());
        char *stop = nullptr;
        const long expected = std::strtol(value->c_str(), &stop, 10);
        if (stop == value->c_str())
            check(rc == VORN_E_BROKEN_TAGS, "a latency that is no number was taken");
        else
            check(rc == 0 && cycles == static_cast<int>(expected),
                  "the cycles of a function differ from the walk's");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    vornfuzz::hideInterpreters();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<std::string> line = vornfuzz::writeModelAfterLine(data, size, "m.vorn");
    if (!line)
        return 0;
    const std::string &first = *line;
    Query q{vornfuzz::scratchRoot() + "/m", std::atoi(first.c_str()), "", size - first.size() - 1};
    const size_t blank = first.find(' ');
    q.params = blank == std::string::npos ? "" : first.substr(blank + 1);

    for (int index = 0; index <= 2; ++index) {
        double triple[3];
        vorn_basic_shape(triple, index, q.model.c_str(), q.level, q.params.c_str());
        vorn_basic_timing(triple, index, q.model.c_str(), q.level, q.params.c_str());
        vorn_basic_power(triple, index, q.model.c_str(), q.level, q.params.c_str());
    }
    int powered = 0;
    vorn_basic_function_power(1, q.model.c_str(), q.level, q.params.c_str(), countPower, &powered);
    checkFullpath(q);
    checkFunctionCycles(q);
    return 0;
}
