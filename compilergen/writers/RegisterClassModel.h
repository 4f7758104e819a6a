// Hard registers and register classes made from the register banks and groups: ordered,
// numbered and given constraint letters as a GCC back end wants them.
#ifndef ORVANE_COMPILERGEN_REGISTERCLASSMODEL_H
#define ORVANE_COMPILERGEN_REGISTERCLASSMODEL_H

#include "common/tool_error.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qg {

class ProcessorDescription;

struct RegisterClass {
    std::string name;
    int letter = 0; // a blank or 0: no letter
    int size = 0;
    std::vector<std::string> members;
};

// A register's place in one class: the class by name, and the class size the register saw
// when it joined, by which the register's classes are ordered.
struct ClassMembership {
    std::string name;
    int size = 0;
};

struct HardRegister {
    std::string name;
    std::string bank;
    int width = 0;
    std::vector<ClassMembership> classes;
    int number = 0;
    int index_in_bank = 0;
};

class RegisterClassList {
public:
    const RegisterClass &find(const std::string &name) const;
    // The position of the class in the list, or -1. Positions change only when sorted.
    long position(const std::string &name) const;
    void ensure(const RegisterClass &record);
    void set_members(const std::string &name, const std::vector<std::string> &members);
    void sort_by_size();
    // Returns the number of classes that found the letter pool empty.
    int assign_letters(std::ostream &err);
    const std::vector<RegisterClass> &list() const { return classes_; }

private:
    std::vector<RegisterClass> classes_;
    std::unordered_map<std::string, std::size_t> byName_;
};

// A description the GCC stream cannot be written from at all (a group naming a register that
// no bank defines, two banks defining one register differently, a fixed operand of no
// register type): the run ends with the message (status 1) before anything is written.
[[noreturn]] inline void failGeneration(const std::string &message) {
    throw orvane::ToolError(message + "\n", 1);
}

class RegisterClassModel {
public:
    // Banks, then groups; with the special classes also NO_REGS and ALL_REGS.
    void build(const ProcessorDescription &description, bool specialClasses);
    void add_register(const std::string &name, const std::string &bank, const RegisterClass &record,
                      int width);
    void add_class_member(const std::string &name, const RegisterClass &record);
    // Orders and numbers the registers and classes and gives the classes their letters.
    // Returns the number of classes left without a letter, each reported on `err`: a run
    // that writes from such a model fails.
    int finalize(std::ostream &err);

    const HardRegister &find_register(const std::string &name) const;
    const std::vector<HardRegister> &registers() const { return registers_; }
    int hard_register_count() const { return static_cast<int>(registers_.size()); }
    const RegisterClassList &classes() const { return classes_; }
    const RegisterClass &class_of_bank(const std::string &bankOrGroup) const;
    std::vector<const HardRegister *> collect_class_members(const std::string &className) const;
    static std::string mode_for_width(int width);
    std::string mode_of_register(const std::string &name) const;
    std::string mode_of_class(const RegisterClass &record) const;

private:
    void attach(std::size_t reg, const RegisterClass &record);
    void index_members();

    std::vector<HardRegister> registers_;
    std::unordered_map<std::string, std::size_t> byName_;
    RegisterClassList classes_;
    // While building: which register already belongs to which class, as register index and
    // class position, so that joining twice is seen without a search.
    std::unordered_set<uint64_t> joined_;
    // From finalize on: each class's registers (indexes, in model order) and their widest width.
    std::unordered_map<std::string, std::vector<std::size_t>> members_;
    std::unordered_map<std::string, int> widest_;
};

} // namespace qg

#endif
