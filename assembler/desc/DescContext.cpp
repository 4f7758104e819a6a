/*
 * Builds the records of a description from the inside out and checks the pieces as they arrive.
 * Components collect into an addressing mode, modes into an operand type, and operand types into
 * an instruction type; resources collect into a table, fields and type references into an
 * instruction. A finishing call moves the pending parts into its new record and leaves their list
 * empty for the next, so inner parts must be complete before the outer one. Finished tables, types
 * and instructions go to the DescTables given at construction.
 */
#include "assembler/desc/DescContext.h"

#include "assembler/core/NumberText.h"
#include "common/scan_text.h"
#include "common/tool_error.h"

#include <cerrno>
#include <cstdlib>

namespace zorp {

namespace {

// An empty text passes too; addField rules that out by first comparing the length, which must be
// at least 1.
bool isBinary(const std::string &text) { return text.find_first_not_of("01") == std::string::npos; }

} // namespace

// The pointer stays valid as long as the context lives: texts_ only grows, and a deque does not
// move its items when one is added at the end.
const std::string *DescContext::keep(const char *text, std::size_t length) {
    texts_.emplace_back(text, length);
    return &texts_.back();
}

void DescContext::keepHeadComment(const char *text, std::size_t length) {
    tables_.headComments.push_back(scanned_ ? scanned_->original(text, length)
                                            : std::string(text, length));
}

void DescContext::markTypeListLeadingComma() { tables_.typeListLeadingComma = true; }

void DescContext::fail(const std::string &message) const {
    throw orvane::ToolError(fileName_ + ":" + std::to_string(line) + ": " + message + ".\n", 255);
}

void DescContext::unexpectedCharacter(const char *at) const {
    const unsigned char c = scanned_ ? scanned_->originalByte(at) : static_cast<unsigned char>(*at);
    fail("syntax error, unexpected character " + shownCharacter(c));
}

// Adds no file name, line number or line end, so the caller supplies the whole message with its
// newline.
void DescContext::failOwn(const std::string &text) const { throw orvane::ToolError(text, 255); }

void DescContext::addResource(const std::string &name, const std::string &code) {
    if (table_.byName.count(name))
        failOwn("new_rsrc : same resource name " + orvane::excerpt(name) + "\n");
    if (!isBinary(code))
        fail("register code " + orvane::excerpt(code) + " of " + orvane::excerpt(name) +
             " is not a binary number");
    // The size before the push is the place the resource is about to take, so the map and the list
    // must grow together: the third name maps to 2.
    table_.byName.emplace(name, table_.resources.size());
    table_.resources.push_back({name, code});
}

void DescContext::finishTable(const std::string &name) {
    if (tables_.findTable(name))
        failOwn("new_rsrc_tbl : same resource table name " + orvane::excerpt(name) + "\n");
    table_.name = name;
    tables_.addTable(std::move(table_));
    // A moved-from table has no promised content; names left in it could make resources of the
    // next table look like duplicates.
    table_ = ResourceTable();
}

void DescContext::addComponent(const std::string &kind, const std::string &field,
                               const std::string &table) {
    const int code = componentFromName(kind);
    if (code < 0)
        failOwn("des_conv_comp_to_enum : Unknown component name " + orvane::excerpt(kind) + "\n");
    // A component without a table gets -1. A table that is named must already be finished, as its
    // number is looked up here and not later.
    const int number = table.empty() ? -1 : tables_.tableNumber(table);
    if (!table.empty() && number < 0)
        fail("resource table name " + orvane::excerpt(table) + " is not found");
    components_.push_back({static_cast<ComponentKind>(code), field, table, number});
}

// Looks only at the leading components a mode calls for; further ones pass, as does whatever
// kIndirect holds. Where a count is tested, it comes before the kinds, so RIwIndex with a single
// Resource is told about the missing component and not about a wrong kind.
void DescContext::checkComponents(const AddressingMode &mode) const {
    const std::vector<Component> &c = mode.components;
    // Gives -1 past the end, which equals no kind, as addComponent turns negative codes away; a
    // missing component thus fails the comparison instead of being read out of bounds.
    auto kindAt = [&c](std::size_t i) { return i < c.size() ? int(c[i].kind) : -1; };
    auto firstIs = [&](ComponentKind kind, const char *message) {
        if (kindAt(0) != kind)
            fail(message);
    };
    auto atLeast = [&](std::size_t n, const char *message) {
        if (c.size() < n)
            fail(message);
    };
    auto dispAndResource = [&](const char *message) {
        const bool ok = (kindAt(0) == kDisplacement && kindAt(1) == kResource) ||
                        (kindAt(0) == kResource && kindAt(1) == kDisplacement);
        if (!ok)
            fail(message);
    };
    auto twoResources = [&](const char *message) {
        if (kindAt(0) != kResource || kindAt(1) != kResource)
            fail(message);
    };
    switch (mode.code) {
    case kIndirect:
        break;
    case kRDirect:
        firstIs(kResource, "RDirect mode requires Resource as component");
        break;
    case kRIndirect:
    case kRIwPreDec:
        firstIs(kResource, "RIndirect mode requires Resource as component");
        break;
    case kRIwPreInc:
        firstIs(kResource, "RIwPreInc mode requires Resource as component");
        break;
    case kRIwPostDec:
        firstIs(kResource, "RIwPostDec mode requires Resource as component");
        break;
    case kRIwPostInc:
        firstIs(kResource, "RIwPostInc mode requires Resource as component");
        break;
    case kRIwDisp:
        atLeast(2, "RIwDisp mode requires two components, but only one in the definition.");
        dispAndResource("RIwDisp mode requires Displacement and Resource as components");
        break;
    case kRIwDispUp:
        atLeast(2, "RIwDisp_Up mode requires two components, but only one in the definition.");
        dispAndResource("RIwDisp_Up mode requires Displacement and Resource as components");
        break;
    case kRIwIndex:
        atLeast(2, "RIwIndex mode requires two components, but only one in the definition.");
        twoResources("RIwIndex mode requires Resource and Resource as components");
        break;
    case kRIwIndexUp:
        atLeast(2, "RIwIndex_Up mode requires two components, but only one in the definition.");
        twoResources("RIwIndex_Up mode requires Resouruce and Resource as components");
        break;
    case kRIwScaledIndex:
        atLeast(3, "RIwScaledIndex mode requires three components, but only one or two in the "
                   "definition.");
        if (kindAt(0) != kResource || kindAt(1) != kResource || kindAt(2) != kScale)
            fail("RIwScaledIndex mode requires Resource and Resource and Scale as components");
        break;
    case kRIwDispScaledIndex:
        atLeast(4, "RIwDispScaledIndex mode requires four components.");
        if (kindAt(0) != kResource || kindAt(1) != kResource || kindAt(2) != kScale ||
            kindAt(3) != kDisplacement)
            fail("RIwDispScaledIndex mode requires Resource and Resource and Scale as components");
        break;
    case kPCrelative:
        firstIs(kSymbol, "PCrelative_address mode requires Symbol as componet");
        break;
    case kAbsolute:
        firstIs(kSymbol, "Absolute_address mode requires Symbol as componet");
        break;
    case kImmediateData:
        firstIs(kImmediate, "Immediate_data mode requires Immediate as componet");
        break;
    }
}

void DescContext::finishMode(const std::string &name) {
    const int code = modeFromName(name);
    if (code < 0)
        fail("conv_amode_to_enum : Unknown addressing_mode_name " + orvane::excerpt(name));
    AddressingMode mode{code, std::move(components_)};
    components_.clear();
    checkComponents(mode);
    modes_.push_back(std::move(mode));
}

// Names need to differ only within one instruction type: finishInsnType empties operandTypes_, so
// the next type may use the same name again.
void DescContext::finishOperandType(const std::string &name) {
    for (const OperandType &type : operandTypes_)
        if (type.name == name)
            failOwn("new_operand_type : same otype_name " + orvane::excerpt(name) + "\n");
    operandTypes_.push_back({name, std::move(modes_)});
    modes_.clear();
}

uint32_t DescContext::widthNumber(const std::string &text) const {
    // strtoull reports overflow through errno and does not clear it on success, so an old error
    // would otherwise reject a good number. The second test catches values that fit 64 bits but
    // not 32, such as 4294967296.
    errno = 0;
    char *end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || value > UINT32_MAX)
        fail("Invalid width specification");
    return static_cast<uint32_t>(value);
}

void DescContext::finishInsnType(const std::string &name, const std::string &high,
                                 const std::string &low) {
    InsnType type;
    type.name = name;
    type.high = widthNumber(high);
    type.low = widthNumber(low);
    if (type.high < type.low)
        fail("Invalid width specification");
    type.operandTypes = std::move(operandTypes_);
    operandTypes_.clear();
    tables_.addType(std::move(type));
}

void DescContext::addField(const std::string &kind, const std::string &attribute,
                           const std::string &value, const std::string &high,
                           const std::string &low) {
    InsnField field;
    if (kind == "OP-code")
        field.kind = kOpCode;
    else if (kind == "Operand")
        field.kind = kOperandField;
    else if (kind == "Reserved")
        field.kind = kReserved;
    else
        failOwn("conv_iftype_to_enum : Unknown insn field type " + orvane::excerpt(kind) + "\n");
    field.high = widthNumber(high);
    field.low = widthNumber(low);
    if (field.high < field.low)
        fail("Invalid width specification");
    if (field.kind != kOperandField) {
        // Both ends count, so high 7 and low 4 need 4 digits. The sum is done in 64 bits because
        // the range 4294967295 to 0 has 2^32 digits, which 32 bits would wrap to 0.
        if (value.size() != uint64_t(field.high) - field.low + 1)
            fail("Value for OP-code or Reserved is not consistent with WIDTH specification");
        if (!isBinary(value))
            fail("Value " + orvane::excerpt(value) +
                 " for OP-code or Reserved is not a binary number");
    }
    field.value = value;
    field.attribute = attribute;
    // Counts across the three kinds, as the separate lists do not show how fields of different
    // kinds followed each other.
    field.position = fieldCount_++;
    auto &list = insn_->fields[field.kind];
    // Each list runs opposite to the order of adding: operands with positions 0 and 2 stand as 2,
    // 0.
    list.insert(list.begin(), std::move(field));
}

void DescContext::addOperandTypeName(const std::string &name) { otypeNames_.push_back(name); }

void DescContext::finishTypeRef(const std::string &name) {
    typeRefs_.push_back({name, std::move(otypeNames_)});
    otypeNames_.clear();
}

void DescContext::finishInsn(const std::string &mnemonic) {
    std::unique_ptr<Instruction> insn = std::move(insn_);
    insn_ = std::make_unique<Instruction>();
    fieldCount_ = 0;
    insn->mnemonic = mnemonic;
    insn->typeRefs = std::move(typeRefs_);
    typeRefs_.clear();
    // A mnemonic may come again as long as no pair of type and operand type does. If an earlier
    // instruction has type T with A and B, a new one with T and C is entered, while one with T and
    // B fails. This runs before addInsn, so the new instruction never meets itself.
    for (const Instruction *earlier : tables_.byMnemonic(mnemonic))
        for (const TypeRef &ref : insn->typeRefs)
            for (const std::string &otype : ref.operandTypes)
                for (const TypeRef &old : earlier->typeRefs)
                    if (old.type == ref.type)
                        for (const std::string &oldOtype : old.operandTypes)
                            if (oldOtype == otype)
                                failOwn("add_insn : same insn(" + orvane::excerpt(mnemonic) + ", " +
                                        orvane::excerpt(ref.type) + ", " + orvane::excerpt(otype) +
                                        ")\n");
    tables_.addInsn(std::move(insn));
}

void DescContext::finishFile() {
    if (sections == 1)
        fail("no insn_type_decl and insn_decl");
    if (sections == 2)
        fail("no insn_decl");
}

// Requires an earlier setScanText: unlike keepHeadComment and unexpectedCharacter, this has no
// fallback for a null scanned_.
void DescContext::markEndReached() { scanned_->markEndReached(); }

} // namespace zorp
