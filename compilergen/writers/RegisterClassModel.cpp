#include "compilergen/writers/RegisterClassModel.h"

#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"

#include <algorithm>

namespace qg {
namespace {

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

// The exchange sort whose order of equal sizes the printed class order depends on.
template <typename T, typename Size> void exchangeSort(std::vector<T> &items, Size size) {
    for (std::size_t j = 0; j < items.size(); ++j)
        for (std::size_t i = j; i < items.size(); ++i)
            if (size(items[i]) < size(items[j]))
                std::swap(items[i], items[j]);
}

} // namespace

const RegisterClass &RegisterClassList::find(const std::string &name) const {
    for (const RegisterClass &record : classes_)
        if (record.name == name)
            return record;
    return emptyClass();
}

void RegisterClassList::ensure(const RegisterClass &record) {
    if (find(record.name).name.empty())
        classes_.push_back(record);
}

void RegisterClassList::set_members(const std::string &name,
                                    const std::vector<std::string> &members) {
    for (RegisterClass &record : classes_) {
        if (record.name == name) {
            record.members = members;
            record.size = static_cast<int>(members.size());
            return;
        }
    }
}

void RegisterClassList::sort_by_size() {
    exchangeSort(classes_, [](const RegisterClass &c) { return c.size; });
}

int RegisterClassList::assign_letters(std::ostream &err) {
    std::string pool = "abcdefhjklqtuvwxyzABCDQRSTUXWZ";
    auto special = [](const RegisterClass &c) {
        return c.name == "NO_REGS" || c.name == "ALL_REGS";
    };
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

void RegisterClassModel::attach(HardRegister &reg, const RegisterClass &record) {
    for (const RegisterClass &held : reg.classes)
        if (held.name == record.name)
            return;
    reg.classes.push_back(record);
}

void RegisterClassModel::add_register(const std::string &name, const std::string &bank,
                                      const RegisterClass &record, int width) {
    const auto found = byName_.find(name);
    if (found == byName_.end()) {
        byName_.emplace(name, registers_.size());
        registers_.push_back({name, bank, width, {record}, 0, 0});
    } else {
        HardRegister &reg = registers_[found->second];
        if (reg.bank != bank || reg.width != width)
            failGeneration("Error: register " + name + " is defined by the banks " + reg.bank +
                           " and " + bank + " differently.");
        attach(reg, record);
    }
    classes_.ensure(record);
}

void RegisterClassModel::add_class_member(const std::string &name, const RegisterClass &record) {
    if (!name.empty()) {
        const auto found = byName_.find(name);
        if (found != byName_.end())
            attach(registers_[found->second], record);
    }
    classes_.ensure(record);
}

void RegisterClassModel::build(const ProcessorDescription &description, bool specialClasses) {
    const Processor_t &processor = description.processor();
    for (const register_bank_t &bank : processor.register_bank()) {
        RegisterClass record;
        record.name = bank;
        to_upper(record.name);
        record.name += "_REGS";
        const std::string letter = bank.letter();
        record.letter =
            letter.empty() || letter[0] == ' ' ? 0 : static_cast<unsigned char>(letter[0]);
        const int64_t size = bank.size();
        if (size > kMaxBankSize)
            failGeneration("Error: register bank " + std::string(bank) + ": size " +
                           std::to_string(size) + " is out of range.");
        record.size = static_cast<int>(size);
        const int width = static_cast<int>(description.register_width(bank));
        const std::string prefix = bank.prefix();
        for (int64_t i = 0; i < size; ++i) {
            const std::string name = size == 1 ? prefix : prefix + std::to_string(i);
            record.members.push_back(name);
            add_register(name, bank, record, width);
        }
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
            record.members.push_back(piece);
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
    all.size = hard_register_count();
    for (std::size_t i = 0; i < registers_.size(); ++i) {
        all.members.push_back(registers_[i].name);
        add_class_member(registers_[i].name, all);
    }
}

void RegisterClassModel::finalize(std::ostream &err) {
    for (const RegisterClass &record : std::vector<RegisterClass>(classes_.list())) {
        std::vector<std::string> names;
        for (const HardRegister *reg : collect_class_members(record.name))
            names.push_back(reg->name);
        classes_.set_members(record.name, names);
    }
    classes_.sort_by_size();
    classes_.assign_letters(err);
    for (HardRegister &reg : registers_)
        exchangeSort(reg.classes, [](const RegisterClass &c) { return c.size; });
    for (std::size_t i = 0; i < registers_.size(); ++i) {
        registers_[i].number = static_cast<int>(i);
        registers_[i].index_in_bank = i == 0 || registers_[i].bank != registers_[i - 1].bank
                                          ? 0
                                          : registers_[i - 1].index_in_bank + 1;
    }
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

std::vector<const HardRegister *>
RegisterClassModel::collect_class_members(const std::string &className) const {
    std::vector<const HardRegister *> members;
    for (const HardRegister &reg : registers_)
        for (const RegisterClass &held : reg.classes)
            if (held.name == className) {
                members.push_back(&reg);
                break;
            }
    return members;
}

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

std::string RegisterClassModel::mode_of_class(const RegisterClass &record) const {
    int widest = 0;
    for (const HardRegister *reg : collect_class_members(record.name))
        widest = std::max(widest, reg->width);
    return mode_for_width(widest);
}

} // namespace qg
