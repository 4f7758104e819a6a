#include "assembler/desc/DescWriter.h"

#include <algorithm>
#include <sstream>

namespace zorp {

namespace {

constexpr char Q = '"';

// The modes whose components are written one per line.
bool isGroupedMode(int code) { return code >= kRIwDisp && code <= kRIwDispScaledIndex; }

const char *fieldKindName(FieldKind kind) {
    switch (kind) {
    case kOpCode:
        return "OP-code";
    case kOperandField:
        return "Operand";
    case kReserved:
        break;
    }
    return "Reserved";
}

class Writer {
public:
    explicit Writer(std::ostream &out) : out_(out) {}
    void description(const DescTables &tables);

private:
    void resourceSection(const std::vector<ResourceTable> &tables);
    void typeSection(const DescTables &tables);
    void insnType(const InsnType &type);
    void mode(const AddressingMode &mode);
    void component(const Component &component);
    void instruction(const Instruction &insn);
    void field(const InsnField &field);
    void quoted(const std::string &text) { out_ << Q << text << Q; }

    std::ostream &out_;
};

void Writer::description(const DescTables &tables) {
    for (const std::string &comment : tables.headComments)
        out_ << comment << "\n";
    resourceSection(tables.tables);
    typeSection(tables);
    out_ << "Instruction {\n";
    for (std::size_t i = 0; i < tables.insns.size(); ++i) {
        if (i != 0)
            out_ << ",\n\n";
        instruction(*tables.insns[i]);
    }
    out_ << "\n}\n\n";
}

void Writer::resourceSection(const std::vector<ResourceTable> &tables) {
    out_ << "Resource_tbl {\n";
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (t != 0)
            out_ << "  },\n";
        out_ << "  ";
        quoted(tables[t].name);
        out_ << " {\n";
        const std::vector<Resource> &resources = tables[t].resources;
        for (std::size_t r = 0; r < resources.size(); ++r) {
            if (r != 0)
                out_ << ",\n";
            out_ << "    {";
            quoted(resources[r].name);
            out_ << ",";
            quoted(resources[r].code);
            out_ << "}";
        }
    }
    out_ << "\n";
    if (!tables.empty())
        out_ << "  }\n";
    out_ << "}\n\n";
}

void Writer::typeSection(const DescTables &tables) {
    out_ << "Instruction_type {\n  type {\n";
    if (tables.typeListLeadingComma)
        out_ << ",\n";
    for (std::size_t i = 0; i < tables.types.size(); ++i) {
        if (i != 0)
            out_ << ",\n";
        insnType(tables.types[i]);
    }
    out_ << "\n  }\n}\n\n";
}

void Writer::insnType(const InsnType &type) {
    out_ << "    ";
    quoted(type.name);
    out_ << " {\n      width{";
    quoted(std::to_string(type.high));
    out_ << ",";
    quoted(std::to_string(type.low));
    out_ << "},\n      otype {\n";
    for (std::size_t o = 0; o < type.operandTypes.size(); ++o) {
        const OperandType &otype = type.operandTypes[o];
        if (o != 0)
            out_ << ",\n";
        out_ << "        ";
        quoted(otype.name);
        out_ << " {\n";
        for (std::size_t m = 0; m < otype.modes.size(); ++m) {
            if (m != 0)
                out_ << ",\n";
            mode(otype.modes[m]);
        }
        out_ << "\n        }";
    }
    out_ << "\n      }\n    }";
}

void Writer::mode(const AddressingMode &mode) {
    out_ << std::string(10, ' ');
    quoted(modeName(mode.code));
    out_ << " {";
    const bool grouped = isGroupedMode(mode.code);
    for (std::size_t c = 0; c < mode.components.size(); ++c) {
        if (grouped)
            out_ << (c != 0 ? ",\n" : "\n") << std::string(12, ' ');
        else if (c != 0)
            out_ << ",";
        component(mode.components[c]);
    }
    out_ << "}";
}

void Writer::component(const Component &component) {
    quoted(componentName(component.kind));
    out_ << "{";
    quoted(component.field);
    out_ << ",";
    quoted(component.table);
    out_ << "}";
}

void Writer::instruction(const Instruction &insn) {
    out_ << "  ";
    quoted(insn.mnemonic);
    out_ << " {\n    type{";
    for (std::size_t r = 0; r < insn.typeRefs.size(); ++r) {
        const TypeRef &ref = insn.typeRefs[r];
        if (r != 0)
            out_ << ",";
        quoted(ref.type);
        out_ << "{otype{";
        for (std::size_t n = 0; n < ref.operandTypes.size(); ++n) {
            if (n != 0)
                out_ << ",";
            quoted(ref.operandTypes[n]);
        }
        out_ << "}}";
    }
    out_ << "},\n";
    // The passes keep one list per kind, newest first; the file has them interleaved.
    std::vector<const InsnField *> inFileOrder;
    for (const std::vector<InsnField> &list : insn.fields)
        for (const InsnField &f : list)
            inFileOrder.push_back(&f);
    std::sort(inFileOrder.begin(), inFileOrder.end(),
              [](const InsnField *a, const InsnField *b) { return a->position < b->position; });
    for (std::size_t f = 0; f < inFileOrder.size(); ++f) {
        if (f != 0)
            out_ << ",\n";
        field(*inFileOrder[f]);
    }
    out_ << "\n  }";
}

void Writer::field(const InsnField &field) {
    out_ << "    ";
    quoted(fieldKindName(field.kind));
    out_ << " {";
    quoted(field.attribute);
    out_ << "{";
    quoted(field.value);
    out_ << "},width{";
    quoted(std::to_string(field.high));
    out_ << ",";
    quoted(std::to_string(field.low));
    out_ << "}}";
}

} // namespace

std::string writeDescription(const DescTables &tables) {
    std::ostringstream out;
    Writer(out).description(tables);
    return out.str();
}

} // namespace zorp
