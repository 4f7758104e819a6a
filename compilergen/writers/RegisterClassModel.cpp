/*
 * Builds the hard registers and register classes in two phases. While building, each bank or group
 * hands its registers to attach, which lists the class and records the membership in the register.
 * finalize then derives the member lists and widths from those memberships, sorts the classes,
 * gives out letters and numbers the registers. Member lookups and class modes give useful answers
 * only after finalize, and no register may join after it, since class positions have changed and
 * the record of joined pairs is gone.
 */
#include "compilergen/writers/RegisterClassModel.h"

#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/ExchangeOrder.h"

#include <algorithm>

namespace qg {
namespace {

// A shared empty record lets the lookups return a reference even on a miss; callers recognise it
// by its empty name or its letter 0.
const RegisterClass &emptyClass() {
    static const RegisterClass empty;
    return empty;
}

const HardRegister &emptyRegister() {
    static const HardRegister empty;
    return empty;
}

// More registers than any processor has; the bound keeps a mistyped size from exhausting
// memory.
constexpr int64_t kMaxBankSize = 65536;

bool hasLetter(int letter) { return letter != 0 && letter != ' '; }

} // namespace

const RegisterClass &RegisterClassList::find(const std::string &name) const {
    const long at = position(name);
    return at < 0 ? emptyClass() : classes_[static_cast<std::size_t>(at)];
}

long RegisterClassList::position(const std::string &name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? -1 : static_cast<long>(found->second);
}

// The first record of a name wins, and a later one with the same name is ignored, including its
// letter and size.
void RegisterClassList::ensure(const RegisterClass &record) {
    if (byName_.emplace(record.name, classes_.size()).second)
        classes_.push_back(record);
}

void RegisterClassList::set_members(const std::string &name,
                                    const std::vector<std::string> &members) {
    const long at = position(name);
    if (at < 0)
        return;
    RegisterClass &record = classes_[static_cast<std::size_t>(at)];
    record.members = members;
    // The size given while building may count a register twice, as when a group names it twice;
    // the member list gives the real number.
    record.size = static_cast<int>(members.size());
}

void RegisterClassList::sort_by_size() {
    exchangeOrder(classes_, [](const RegisterClass &c) { return c.size; });
    // Sorting moves the classes, so every index in byName_ has to be written again.
    for (std::size_t i = 0; i < classes_.size(); ++i)
        byName_[classes_[i].name] = i;
}

int RegisterClassList::assign_letters(std::ostream &err) {
    // The pool leaves out letters such as "m", "r" and "i", which have a fixed meaning in GCC
    // constraints.
    std::string pool = "abcdefhjklqtuvwxyzABCDQRSTUXWZ";
    auto special = [](const RegisterClass &c) {
        return c.name == "NO_REGS" || c.name == "ALL_REGS";
    };
    // Letters chosen by the description are blanked out of the pool first, wherever their class
    // stands, so that no class without a letter is given one of them. With "a" taken, the first
    // such class gets "b".
    for (RegisterClass &record : classes_) {
        if (special(record) || !hasLetter(record.letter))
            continue;
        const std::size_t at = pool.find(static_cast<char>(record.letter));
        if (at != std::string::npos)
            pool[at] = ' ';
    }
    std::size_t position = 0;
    int exhausted = 0;
    for (RegisterClass &record : classes_) {
        if (special(record)) {
            record.letter = 0;
            continue;
        }
        if (hasLetter(record.letter))
            continue;
        while (position < pool.size() && pool[position] == ' ')
            ++position;
        if (position < pool.size()) {
            record.letter = pool[position++];
        } else {
            record.letter = 0;
            err << "Error: too many register banks and register groups." << std::endl;
            ++exhausted;
        }
    }
    return exhausted;
}

// The class must be listed before its position can be asked for. The key holds the register index
// in the upper 32 bits and the class position in the lower 32, so register 2 in class 3 is
// 0x200000003. This works only while positions stay fixed, that is until the classes are sorted.
void RegisterClassModel::attach(std::size_t reg, const RegisterClass &record) {
    classes_.ensure(record);
    const auto position = static_cast<uint64_t>(classes_.position(record.name));
    if (joined_.insert(uint64_t{reg} << 32 | position).second)
        registers_[reg].classes.push_back({record.name, record.size});
}

// A name met again is accepted only with the same bank and width, and then merely joins the class;
// a different definition ends the run.
void RegisterClassModel::add_register(const std::string &name, const std::string &bank,
                                      const RegisterClass &record, int width) {
    const auto found = byName_.emplace(name, registers_.size());
    if (found.second) {
        registers_.push_back({name, bank, width, {}, 0, 0});
    } else {
        const HardRegister &reg = registers_[found.first->second];
        if (reg.bank != bank || reg.width != width)
            failGeneration("Error: register " + name + " is defined by the banks " + reg.bank +
                           " and " + bank + " differently.");
    }
    attach(found.first->second, record);
}

// An empty or unknown name still lists the class, just without a member. That is how NO_REGS gets
// into the list.
void RegisterClassModel::add_class_member(const std::string &name, const RegisterClass &record) {
    const auto found = name.empty() ? byName_.end() : byName_.find(name);
    if (found != byName_.end())
        attach(found->second, record);
    else
        classes_.ensure(record);
}

// Banks come first because groups may name only registers that already exist, and ALL_REGS comes
// last because it takes in every register made before it.
void RegisterClassModel::build(const ProcessorDescription &description, bool specialClasses) {
    const Processor_t &processor = description.processor();
    for (const register_bank_t &bank : processor.register_bank()) {
        RegisterClass record;
        // Class names are the upper-case bank or group name plus "_REGS", so "gpr" becomes
        // "GPR_REGS"; class_of_bank builds its key the same way.
        record.name = bank;
        to_upper(record.name);
        record.name += "_REGS";
        const std::string letter = bank.letter();
        record.letter =
            letter.empty() || letter[0] == ' ' ? 0 : static_cast<unsigned char>(letter[0]);
        const int64_t size = bank.size();
        // The size is checked while it is still 64 bits wide, before it is narrowed to int and
        // used as the loop bound.
        if (size > kMaxBankSize)
            failGeneration("Error: register bank " + std::string(bank) + ": size " +
                           std::to_string(size) + " is out of range.");
        record.size = static_cast<int>(size);
        const int width = static_cast<int>(description.register_width(bank));
        // A bank of one register uses the bare prefix as the register name; prefix "r" with size
        // 32 gives r0 to r31. A bank of size 0 adds no register and so lists no class.
        const std::string prefix = bank.prefix();
        // The members are filled in by finalize, from the registers that joined.
        for (int64_t i = 0; i < size; ++i)
            add_register(size == 1 ? prefix : prefix + std::to_string(i), bank, record, width);
    }
    for (const register_group_t &group : processor.register_group()) {
        RegisterClass record;
        record.name = group.name();
        to_upper(record.name);
        record.name += "_REGS";
        std::string text = group;
        trim(text);
        std::vector<std::string> pieces;
        split(text, ',', pieces);
        record.size = static_cast<int>(pieces.size());
        for (const std::string &piece : pieces) {
            if (find_register(piece).name.empty())
                failGeneration("Error: Illegal register name in the register group " +
                               std::string(group.name()) + ": " + piece);
            add_class_member(piece, record);
        }
    }
    if (!specialClasses)
        return;
    RegisterClass none;
    none.name = "NO_REGS";
    add_class_member("", none);
    RegisterClass all;
    all.name = "ALL_REGS";
    // The size has to be set before the registers join, because attach copies it into each
    // membership.
    all.size = hard_register_count();
    for (std::size_t i = 0; i < registers_.size(); ++i)
        add_class_member(registers_[i].name, all);
}

// Walking the registers in model order puts each class's members in that order too. The lists are
// appended to, so this may run only once per model.
void RegisterClassModel::index_members() {
    joined_.clear();
    for (std::size_t i = 0; i < registers_.size(); ++i) {
        for (const ClassMembership &held : registers_[i].classes) {
            members_[held.name].push_back(i);
            int &widest = widest_[held.name];
            widest = std::max(widest, registers_[i].width);
        }
    }
}

// The order of the steps matters: the member lists correct the sizes, the sizes decide the class
// order, and the class order decides which class draws which free letter.
int RegisterClassModel::finalize(std::ostream &err) {
    index_members();
    for (const RegisterClass &record : classes_.list()) {
        std::vector<std::string> names;
        for (const HardRegister *reg : collect_class_members(record.name))
            names.push_back(reg->name);
        // Changes the members of `record` only, not the list being walked.
        classes_.set_members(record.name, names);
    }
    classes_.sort_by_size();
    const int withoutLetter = classes_.assign_letters(err);
    for (HardRegister &reg : registers_)
        exchangeOrder(reg.classes, [](const ClassMembership &c) { return c.size; });
    for (std::size_t i = 0; i < registers_.size(); ++i) {
        registers_[i].number = static_cast<int>(i);
        // The index restarts at 0 whenever the bank changes from one register to the next, so a
        // bank's registers must stand together, as build adds them. After r0 to r31, f0 has number
        // 32 and index 0.
        registers_[i].index_in_bank = i == 0 || registers_[i].bank != registers_[i - 1].bank
                                          ? 0
                                          : registers_[i - 1].index_in_bank + 1;
    }
    return withoutLetter;
}

const HardRegister &RegisterClassModel::find_register(const std::string &name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? emptyRegister() : registers_[found->second];
}

const RegisterClass &RegisterClassModel::class_of_bank(const std::string &bankOrGroup) const {
    std::string name = bankOrGroup;
    to_upper(name);
    return classes_.find(name + "_REGS");
}

// The pointers lead into registers_ and become invalid if another register is added. An unknown
// class gives an empty list.
std::vector<const HardRegister *>
RegisterClassModel::collect_class_members(const std::string &className) const {
    std::vector<const HardRegister *> members;
    const auto found = members_.find(className);
    if (found != members_.end())
        for (const std::size_t reg : found->second)
            members.push_back(&registers_[reg]);
    return members;
}

// Positive widths between two modes go to the smaller one: 24 bits give HI and 40 bits give SI.
// Above 64 bits DI holds up to 127, TI needs exactly 128, and anything wider is VOID.
std::string RegisterClassModel::mode_for_width(int width) {
    if (width >= 1 && width <= 15)
        return "QI";
    if (width <= 31)
        return "HI";
    if (width <= 63)
        return "SI";
    if (width <= 127)
        return "DI";
    if (width == 128)
        return "TI";
    return "VOID";
}

std::string RegisterClassModel::mode_of_register(const std::string &name) const {
    return mode_for_width(find_register(name).width);
}

// The widest member decides, so a class with 16-bit and 32-bit registers has mode SI.
std::string RegisterClassModel::mode_of_class(const RegisterClass &record) const {
    const auto found = widest_.find(record.name);
    return mode_for_width(found == widest_.end() ? 0 : found->second);
}

} // namespace qg
