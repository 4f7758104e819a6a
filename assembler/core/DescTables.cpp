#include "assembler/core/DescTables.h"

namespace zorp {

namespace {

const char *const kModeNames[kModeCount] = {"Indirect",           "RDirect",
                                            "RIndirect",          "RIwPreDec",
                                            "RIwPreInc",          "RIwPostDec",
                                            "RIwPostInc",         "RIwDisp",
                                            "RIwDisp_Up",         "RIwIndex",
                                            "RIwIndex_Up",        "RIwScaledIndex",
                                            "RIwDispScaledIndex", "PCrelative_address",
                                            "Absolute_address",   "Immediate_data"};

const char *const kComponentNames[] = {"Resource", "Displacement", "Immediate", "Scale", "Symbol"};

} // namespace

int bucketOf(const std::string &name) {
    uint32_t hash = 0;
    for (char c : name)
        hash =
            hash * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return static_cast<int>(hash % kBucketCount);
}

int modeFromName(const std::string &name) {
    for (int i = 0; i < kModeCount; ++i)
        if (name == kModeNames[i])
            return i;
    return -1;
}

int componentFromName(const std::string &name) {
    for (int i = 0; i < 5; ++i)
        if (name == kComponentNames[i])
            return i;
    return -1;
}

const char *modeName(int code) { return kModeNames[code]; }

const char *componentName(int kind) { return kComponentNames[kind]; }

const OperandType *InsnType::findOperandType(const std::string &name) const {
    for (const OperandType &type : operandTypes)
        if (type.name == name)
            return &type;
    return nullptr;
}

const InsnField *Instruction::findOperandField(const std::string &value) const {
    for (const InsnField &field : fields[kOperandField])
        if (field.value == value)
            return &field;
    return nullptr;
}

const ResourceTable *DescTables::findTable(const std::string &name) const {
    auto it = tableIndex_.find(name);
    return it == tableIndex_.end() ? nullptr : &tables[it->second];
}

const InsnType *DescTables::findType(const std::string &name) const {
    auto it = typeIndex_.find(name);
    return it == typeIndex_.end() ? nullptr : &types[it->second];
}

RegisterMatch DescTables::registerCode(const std::string &table, const std::string &reg,
                                       const std::string **code) const {
    if (table.empty())
        return RegisterMatch::kAnyRegister;
    const ResourceTable *found = findTable(table);
    if (!found)
        return RegisterMatch::kNoMatch;
    auto it = found->byName.find(reg);
    if (it == found->byName.end())
        return RegisterMatch::kNoMatch;
    if (code)
        *code = &found->resources[it->second].code;
    return RegisterMatch::kFound;
}

const std::vector<const Instruction *> &DescTables::byMnemonic(const std::string &mnemonic) const {
    static const std::vector<const Instruction *> none;
    auto it = mnemonicIndex_.find(mnemonic);
    return it == mnemonicIndex_.end() ? none : it->second;
}

void DescTables::addTable(ResourceTable table) {
    tableIndex_.emplace(table.name, tables.size());
    tables.push_back(std::move(table));
}

void DescTables::addType(InsnType type) {
    typeIndex_.emplace(type.name, types.size()); // the first of a name wins
    types.push_back(std::move(type));
}

void DescTables::addInsn(std::unique_ptr<Instruction> insn) {
    const Instruction *raw = insn.get();
    buckets[bucketOf(raw->mnemonic)].push_back(raw);
    auto &list = mnemonicIndex_[raw->mnemonic];
    list.insert(list.begin(), raw);
    insns.push_back(std::move(insn));
}

} // namespace zorp
