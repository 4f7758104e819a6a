// The register and register-class macros of the GCC stream.
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/writers/GccBackEndWriter.h"
#include "compilergen/writers/RegisterClassModel.h"

#include <cstdint>
#include <string>

namespace qg {
namespace {

// A bank's size as the register macros count it: its low 32 bits, signed.
int32_t bankSize(const register_bank_t &bank) {
    // Going through unsigned types keeps the low 32 bits as they are: a size of 4294967298 counts
    // as 2, and 2147483648 comes out as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(bank.size())));
}

// "0x" and eight upper-case hexadecimal digits: a table of many banks has a word for every
// 32 registers in every class.
void appendHexWord(std::string &text, uint32_t word) {
    static const char kDigits[] = "0123456789ABCDEF";
    // The eight bytes after the prefix start as zero and are filled below. The array has no
    // terminator, so append must be given its length.
    char digits[10] = {'0', 'x'};
    // Digit i comes from the four bits at 28 - 4 * i, the highest first: for the word 31 the shift
    // is 4 at i = 6, giving "1", and 0 at i = 7, giving "F".
    for (int i = 0; i < 8; ++i)
        digits[2 + i] = kDigits[(word >> (28 - 4 * i)) & 0xF];
    text.append(digits, sizeof digits);
}

} // namespace

// The classes come out in the order of the model's list. GCC uses the enum's values as indexes
// into REG_CLASS_NAMES and REG_CLASS_CONTENTS, so the generators of those two must walk the same
// list in the same order.
void GccBackEndWriter::gen_enum_reg_class(const RegisterClassModel &model) {
    std::string &text = texts_[ENUM_REG_CLASS];
    text = "/* enum reg_class */\nenum reg_class\n{\n";
    for (const RegisterClass &record : model.classes().list())
        text += record.name + ",\n";
    // Coming last, this enumerator has the number of classes as its value.
    text += "LIM_REG_CLASSES\n};\n\n";
}

// GCC looks a name up by hard register number, so registers() has to yield the registers in the
// order of their numbers.
void GccBackEndWriter::gen_register_names(const RegisterClassModel &model) {
    std::string &text = texts_[REGISTER_NAMES];
    text = "#define REGISTER_NAMES \\\n{\\\n";
    for (const HardRegister &reg : model.registers())
        text += "\"" + reg.name + "\",\\\n";
    text += "}\n";
}

void GccBackEndWriter::gen_reg_class_names(const RegisterClassModel &model) {
    std::string &text = texts_[REG_CLASS_NAMES];
    text = "/* REG_CLASS_NAMES */\n#define REG_CLASS_NAMES \\\n{ \\\n";
    for (const RegisterClass &record : model.classes().list())
        text += "\"" + record.name + "\", \\\n";
    text += "}\n\n";
}

// Writes one row per class: a bit mask over the hard registers, cut into 32-bit words with the
// lowest registers in the first word.
void GccBackEndWriter::gen_reg_class_contents(const RegisterClassModel &model) {
    const int count = model.hard_register_count();
    // Rounds up to whole words: 32 registers need one word, 33 need two.
    const int words = (count + 31) / 32;
    std::string &text = texts_[REG_CLASS_CONTENTS];
    text = "/* REG_CLASS_CONTENTS */\n#define REG_CLASS_CONTENTS \\\n{ \\\n";
    for (const RegisterClass &record : model.classes().list()) {
        std::vector<uint32_t> bits(static_cast<std::size_t>(words), 0);
        // Register 37 sets bit 5 of word 1. A number must be at least 0 and below the count, since
        // the vector is indexed without a check.
        for (const HardRegister *reg : model.collect_class_members(record.name))
            bits[static_cast<std::size_t>(reg->number / 32)] |= uint32_t{1} << (reg->number % 32);
        text += "{ ";
        for (uint32_t word : bits) {
            appendHexWord(text, word);
            text += ", ";
        }
        text += " }, /* " + record.name + " */ \\\n";
    }
    text += "}\n\n";
}

// Builds a chain of conditional expressions that ends in NO_REGS, the answer for a letter that no
// class has. The chain is tested in list order, so if two classes shared a letter the earlier
// would win.
void GccBackEndWriter::gen_reg_class_from_letter(const RegisterClassModel &model) {
    std::string &text = texts_[REG_CLASS_FROM_LETTER];
    text = "/* REG_CLASS_FROM_LETTER */\n#define REG_CLASS_FROM_LETTER(C)  ( \\\n";
    for (const RegisterClass &record : model.classes().list()) {
        // NO_REGS is already the end of the chain, and ALL_REGS gets no letter test here.
        if (record.name == "NO_REGS" || record.name == "ALL_REGS")
            continue;
        // A class left without a letter (the pool ran out) cannot be asked for by one.
        if (record.letter == 0)
            continue;
        text += "  (C) == '" + std::string(1, static_cast<char>(record.letter)) + "' ? " +
                record.name + " : \\\n";
    }
    text += "  NO_REGS)\n\n";
}

// Defines the array that REGNO_REG_CLASS indexes by register number. The entry is the first of the
// register's classes, so the order of that list matters, and front() needs it to be non-empty.
void GccBackEndWriter::gen_enum_regno_reg_class(const RegisterClassModel &model) {
    const std::string nick = description_.processor().nickname();
    std::string &text = texts_[ENUM_REGNO_REG_CLASS];
    text = "/* enum reg_class regno_reg_class[] */\nenum reg_class  " + nick +
           "_regno_reg_class[] = {\n";
    for (const HardRegister &reg : model.registers())
        text += reg.classes.front().name + ", /*" + reg.name + "*/\n";
    text += "};\n";
}

// The array name must be spelt exactly as in gen_enum_regno_reg_class, which writes the definition
// for this declaration.
void GccBackEndWriter::gen_regno_reg_class() {
    const std::string nick = description_.processor().nickname();
    texts_[REGNO_REG_CLASS] = "extern enum reg_class " + nick + "_regno_reg_class[];\n" +
                              "#define REGNO_REG_CLASS(REGNO) (" + nick +
                              "_regno_reg_class[REGNO])";
}

void GccBackEndWriter::gen_first_pseudo_register() {
    int32_t sum = 0;
    // Adding as unsigned makes a large sum wrap, where signed overflow would be undefined:
    // 2147483647 plus 1 gives -2147483648.
    for (const register_bank_t &bank : description_.processor().register_bank())
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) +
                                   static_cast<uint32_t>(bankSize(bank)));
    texts_[FIRST_PSEUDO_REGISTER] = "#define FIRST_PSEUDO_REGISTER " + std::to_string(sum);
}

namespace {

// Each entry brings its own leading comma, so the text can only continue a list that already has
// an item: a bank of 3 without a base gives ",0,0,0". A bank whose size is 0 or negative adds
// nothing.
std::string zeroPerRegister(const Processor_t &processor) {
    std::string text;
    for (const register_bank_t &bank : processor.register_bank())
        if (!bank.base())
            for (int32_t i = 0; i < bankSize(bank); ++i)
                text += ",0";
    return text;
}

} // namespace

// A 0 means that the register is not fixed, so GCC may allocate it.
void GccBackEndWriter::gen_fixed_registers() {
    texts_[FIXED_REGISTERS] = zeroPerRegister(description_.processor());
}

// GCC expects a fixed register to be marked as call-used too. That holds while both tables are
// zeros; a 1 added to the fixed table needs a 1 here.
void GccBackEndWriter::gen_call_used_registers() {
    texts_[CALL_USED_REGISTERS] = zeroPerRegister(description_.processor());
}

// Writes one if statement per bank without a base, accepting its registers in the single mode that
// fits the bank's width. The statements use the names mode and regno, which must exist where the
// text is placed.
void GccBackEndWriter::gen_hard_regno_mode_ok() {
    std::string &text = texts_[HARD_REGNO_MODE_OK];
    // The loop only appends, so text from an earlier run has to go first.
    text.clear();
    int64_t first = 0;
    for (const register_bank_t &bank : description_.processor().register_bank()) {
        const int32_t size = bankSize(bank);
        if (!bank.base()) {
            const std::string mode = RegisterClassModel::mode_for_width(
                static_cast<int>(description_.register_width(bank)));
            text += "\tif( mode == " + mode + "mode && regno >= " + std::to_string(first) +
                    " && regno < " + std::to_string(first + size) + ")\n\t\treturn 1;\n";
        }
        // The ranges are half open and follow one another: banks of 32 and 16 registers give 0 to
        // 31 and 32 to 47.
        first += size;
    }
}

} // namespace qg
