// The architecture parameter file, read from a file as the generator does. An accepted file must
// hold the ten parameters, each with a value of its kind (yes or no; decimal digits within the
// parameter's bounds), and the table written back in the converter's layout must read the same.
#include "generator/core/ArchParamFile.h"
#include "generator/core/RunState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

[[noreturn]] void fault(const std::string &what, const std::string &input) {
    std::fprintf(stderr, "%s\n--- input ---\n%s\n", what.c_str(), input.c_str());
    std::abort();
}

// The scratch file, readable by its owner only, made once and removed when the process ends.
class ScratchFile {
public:
    ScratchFile() {
        const char *tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/plgfuzz_param_XXXXXX";
        const int fd = mkstemp(path_.data());
        if (fd < 0)
            std::abort();
        close(fd);
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    const char *path() const { return path_.c_str(); }
    bool write(const std::string &text) const {
        std::FILE *fp = std::fopen(path_.c_str(), "wb");
        if (!fp)
            return false;
        const bool written = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
        return std::fclose(fp) == 0 && written;
    }

private:
    std::string path_;
};

const ScratchFile &scratch() {
    static const ScratchFile file;
    return file;
}

struct Parameter {
    int id;
    const char *key;
    int lowest; // for a number; -1 for yes or no
    int highest;
};

const Parameter kParameters[] = {
    {Plg::PARAM_USE_MULTICYCLE_LOCK, "use_multicycle_lock", -1, 0},
    {Plg::PARAM_USE_DATAHAZARD_LOCK, "use_datahazard_lock", -1, 0},
    {Plg::PARAM_USE_REGISTER_BYPASS, "use_register_bypass", -1, 0},
    {Plg::PARAM_USE_MEMORY_BYPASS, "use_memory_bypass", -1, 0},
    {Plg::PARAM_USE_DELAYED_BRANCH, "use_delayed_branch", -1, 0},
    {Plg::PARAM_NUM_DELAYED_SLOTS, "num_delayed_slots", 0, Plg::kDelayedSlotLimit - 1},
    {Plg::PARAM_USE_BRANCH_PREDICT, "use_branch_predict", -1, 0},
    {Plg::PARAM_USE_OUTOFORDER_COMP, "use_outoforder_comp", -1, 0},
    {Plg::PARAM_INSTRUCTION_WIDTH, "instruction_width", 1, Plg::kMaxInstructionWidth},
    {Plg::PARAM_USE_INTERRUPT, "use_interrupt", -1, 0},
};

// Decimal digits only (none reads as 0) whose number lies within the bounds.
bool isNumberWithin(const std::string &text, int lowest, int highest) {
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::size_t first = text.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? "0" : text.substr(first);
    if (digits.size() > 9)
        return false;
    const int number = std::stoi(digits);
    return number >= lowest && number <= highest;
}

void checkValues(const Plg::Map<int, Plg::String> &table, const std::string &input) {
    if (table.size() != 10)
        fault("an accepted file does not give ten parameters", input);
    for (const Parameter &parameter : kParameters) {
        const Plg::String *value = table.find(parameter.id).value();
        if (!value)
            fault(std::string("an accepted file lacks ") + parameter.key, input);
        const std::string text = value->c_str();
        const bool valid = parameter.lowest < 0
                               ? text == "yes" || text == "no"
                               : isNumberWithin(text, parameter.lowest, parameter.highest);
        if (!valid)
            fault(std::string("an accepted file gives ") + parameter.key + " the value " + text,
                  input);
    }
}

// The table in the converter's layout, last parameter first: key, tab, colon, tab, value.
std::string writtenBack(const Plg::Map<int, Plg::String> &table) {
    std::string text = "// written back\n";
    for (auto it = std::rbegin(kParameters); it != std::rend(kParameters); ++it)
        text += std::string(it->key) + "\t:\t" + table.find(it->id).value()->c_str() + "\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    if (!scratch().write(input))
        return 0;
    Plg::Map<int, Plg::String> table;
    if (Plg::readArchParams(scratch().path(), table) != 0)
        return 0;
    checkValues(table, input);
    const std::string again = writtenBack(table);
    if (!scratch().write(again))
        return 0;
    Plg::Map<int, Plg::String> reread;
    if (Plg::readArchParams(scratch().path(), reread) != 0)
        fault("the table written back is refused:\n" + again, input);
    for (const Parameter &parameter : kParameters)
        if (!(*reread.find(parameter.id).value() == *table.find(parameter.id).value()))
            fault("the table written back reads differently:\n" + again, input);
    return 0;
}
