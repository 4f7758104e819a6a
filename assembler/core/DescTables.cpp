/*
 * Fills the description tables and answers look-ups in them by name, mnemonic or register.
 * addTable and addType record an item's index under its name before moving it into its vector, and
 * the first of a duplicated name stays the one found. Adding an instruction resolves its type
 * references into forms, so that matching a statement needs no type look-up by name. Forms point
 * into `types`, so every type must be in place before the first instruction: growth of the vector
 * would move them.
 */
#include "assembler/core/DescTables.h"

namespace zorp {

namespace {

// Indexed by ModeCode, so the order must follow that enum.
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

int bucketOf(std::string_view name) {
    uint32_t hash = 0;
    // Each byte is sign-extended, so a byte above 0x7f hashes alike whether plain char is signed
    // or not; "ab" gives 97 * 31 + 98 = 3105, bucket 75.
    for (char c : name)
        hash =
            hash * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return static_cast<int>(hash % kBucketCount);
}

uint64_t lowDigitsValue(const std::string &digits) {
    uint64_t value = 0;
    // Skips all but the last 64 digits; "1011" gives 11 and an empty text 0.
    for (std::size_t i = digits.size() > 64 ? digits.size() - 64 : 0; i < digits.size(); ++i)
        value = value << 1 | uint64_t(digits[i] == '1');
    return value;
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

// `code` indexes the array unchecked, so the -1 of modeFromName must not reach here.
const char *modeName(int code) { return kModeNames[code]; }

const char *componentName(int kind) { return kComponentNames[kind]; }

const OperandType *InsnType::findOperandType(const std::string &name) const {
    for (const OperandType &type : operandTypes)
        if (type.name == name)
            return &type;
    return nullptr;
}

// The list is newest first, so of two Operand fields with the same value the later one in the file
// is returned.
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

int DescTables::tableNumber(const std::string &name) const {
    auto it = tableIndex_.find(name);
    return it == tableIndex_.end() ? -1 : int(it->second);
}

const InsnType *DescTables::findType(const std::string &name) const {
    auto it = typeIndex_.find(name);
    return it == typeIndex_.end() ? nullptr : &types[it->second];
}

RegisterNumber DescTables::registerNumber(std::string_view name) const {
    return registers_.number(name);
}

RegisterMatch DescTables::registerCode(const Component &component, RegisterNumber reg,
                                       const Resource **code) const {
    // Tested before the register number, so even kNoRegister passes where the component names no
    // table.
    if (component.table.empty())
        return RegisterMatch::kAnyRegister;
    if (reg == kNoRegister || component.tableNumber < 0)
        return RegisterMatch::kNoMatch;
    const std::size_t table = std::size_t(component.tableNumber);
    const int32_t resource = registers_.resourceIn(reg, table);
    if (resource < 0)
        return RegisterMatch::kNoMatch;
    // `code` is written on kFound alone; a caller that only wants the match passes null.
    if (code)
        *code = &tables[table].resources[std::size_t(resource)];
    return RegisterMatch::kFound;
}

const std::vector<const Instruction *> &DescTables::byMnemonic(std::string_view mnemonic) const {
    // Gives an unknown mnemonic an empty list that outlives the call, since a reference is
    // returned.
    static const std::vector<const Instruction *> none;
    auto it = mnemonicIndex_.find(mnemonic);
    return it == mnemonicIndex_.end() ? none : it->second;
}

void DescTables::addTable(ResourceTable table) {
    const std::size_t number = tables.size();
    for (std::size_t i = 0; i < table.resources.size(); ++i) {
        Resource &resource = table.resources[i];
        resource.codeBits = lowDigitsValue(resource.code);
        registers_.add(resource.name, number, i);
    }
    tableIndex_.emplace(table.name, number);
    tables.push_back(std::move(table));
}

void DescTables::addType(InsnType type) {
    typeIndex_.emplace(type.name, types.size()); // the first of a name wins
    types.push_back(std::move(type));
}

void DescTables::addInsn(std::unique_ptr<Instruction> insn) {
    // Operand fields keep valueBits at 0: their value is a name that components refer to, not
    // digits.
    for (int kind : {kOpCode, kReserved})
        for (InsnField &field : insn->fields[kind])
            field.valueBits = lowDigitsValue(field.value);
    for (const TypeRef &ref : insn->typeRefs) {
        const InsnType *type = findType(ref.type);
        // An unknown type or operand type yields no form, and an instruction left without forms
        // matches no statement.
        if (!type)
            continue;
        for (const std::string &name : ref.operandTypes) {
            const OperandType *operandType = type->findOperandType(name);
            if (!operandType)
                continue;
            InsnForm &form = insn->forms.emplace_back();
            form.insn = insn.get();
            form.type = type;
            form.operandType = operandType;
            for (const AddressingMode &mode : operandType->modes) {
                // One entry per component, null ones included, keeps each list parallel to its
                // mode's components.
                std::vector<const InsnField *> &fields = form.componentFields.emplace_back();
                for (const Component &component : mode.components)
                    fields.push_back(insn->findOperandField(component.field));
            }
        }
    }
    const Instruction *raw = insn.get();
    buckets[bucketOf(raw->mnemonic)].push_back(raw);
    auto &list = mnemonicIndex_[raw->mnemonic];
    // Inserting in front makes matching try a later entry of the same mnemonic first.
    list.insert(list.begin(), raw);
    insns.push_back(std::move(insn));
}

} // namespace zorp
