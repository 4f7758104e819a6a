/*
 * Renders the run's settings, description tables, sections, statements, symbols and dump lists as
 * one readable text. One Dumper is passed through the steps in turn, and each step appends to the
 * same string, so the order of the calls is the order of the output. The tables and the program
 * are only read. Enum values pick their wording from fixed text arrays, which must therefore stay
 * in step with the enums. Expression trees are walked with an explicit stack.
 */
#include "assembler/DebugDump.h"

#include "common/tool_error.h"

namespace zorp {

namespace {

// Indexed by an addressing mode's code, so the order must follow the mode codes. A new mode needs
// its text here too: a missing entry would be a null pointer, which cannot be made into a string.
const char *const kModeTexts[kModeCount] = {"Unknown addressing mode name ",
                                            "RDirect ",
                                            "RIndirect ",
                                            "RIwPreDec ",
                                            "RIwPreInc ",
                                            "RIwPostDec ",
                                            "RIwPostInc ",
                                            "RIwDisp",
                                            "RIwDisp_Up ",
                                            "RIwIndex ",
                                            "RIwIndex_Up ",
                                            "RIwScaledIndex ",
                                            "RIwDispScaledIndex ",
                                            "PCrelative_address ",
                                            "Absolute_address ",
                                            "Immediate_data "};
// Indexed by a component's kind. The array takes its size from its entries, so the compiler does
// not notice a kind added without a text.
const char *const kComponentTexts[] = {"Resource ", "Displacement ", "Immediate ", "Scale ",
                                       "Symbol "};
const char *const kAttrTexts[] = {"Read_only ", "Writable ", "Data ", "Unrelocatable "};
// This and the spaced array below are both indexed by symbol kind and must keep the same order.
// The tabbed texts start a table row, the spaced ones stand on a line of their own.
const char *const kKindTabbed[] = {"Label\t", "Equ\t", "Equiv\t", "Undefined\t",
                                   "Multipledefined\t"};
const char *const kKindSpaced[] = {"Label ", "Equ ", "Equiv ", "Undefined ", "Multipledefined "};

// The cast makes the argument match %lx whatever type uint64_t is on the platform. There is no
// prefix or padding: 255 gives "ff" and 0 gives "0".
std::string hex(uint64_t value) { return orvane::format("%lx", static_cast<unsigned long>(value)); }

// Collects the dump in `out`. The methods add to its end and never clear it, so one object serves
// for one complete dump.
class Dumper {
public:
    std::string out;

    void fileNames(const Settings &settings);
    void resourceTables(const DescTables &tables);
    void insnTypes(const DescTables &tables);
    void insns(const DescTables &tables);
    void sections(const Program &program);
    void statements(const Program &program);
    void definedSymbols(const Program &program);
    void symbolRecords(const char *title, const SymbolTable &table);
    void dumpLists(const std::vector<DumpList> &lists);

private:
    void line(const std::string &text) { out += text + "\n"; }
    void expression(const Expression *root);
    void fields(const char *title, const std::vector<InsnField> &list);
};

void Dumper::fileNames(const Settings &settings) {
    out += "Designfile_name : " + settings.desFile + " \n";
    out += "Sourcefile_name : " + settings.srcFile + " \n";
    // A name not given on the command line is told by its flag, not by an empty string.
    out += "Outputfile : " + (settings.hasOut ? settings.outFile : "not specified") + " \n";
    out += "Assemblelist : " + (settings.hasList ? settings.listFile : "standard output") + " \n";
    line(settings.littleEndian ? "Endian : Little " : "Endian : Big ");
}

void Dumper::resourceTables(const DescTables &tables) {
    line("Resource table ");
    for (const ResourceTable &table : tables.tables) {
        out += "table name : " + table.name + " \n";
        for (const Resource &resource : table.resources)
            out += " \"" + resource.name + "\" , \"" + resource.code + "\" \n";
    }
}

void Dumper::insnTypes(const DescTables &tables) {
    line("Instruction Type \n ");
    for (const InsnType &type : tables.types) {
        out += "insn_type : " + type.name + " \n";
        out += orvane::format("high      : %d \n", int(type.high));
        out += orvane::format("low       : %d \n", int(type.low));
        for (const OperandType &otype : type.operandTypes) {
            out += "Operand Type : " + otype.name + " \n";
            out += "Addressing Mode : ";
            for (const AddressingMode &mode : otype.modes) {
                line(kModeTexts[mode.code]);
                out += "Component : ";
                for (const Component &component : mode.components) {
                    line(kComponentTexts[component.kind]);
                    out += "field name   : " + component.field + " \t";
                    out += "rsrctbl name : " + component.table + " \n";
                }
            }
        }
        // The closing blank line belongs to the operand types; a type without them ends after its
        // low line.
        if (!type.operandTypes.empty())
            line("");
    }
}

// Prints the title even when the list is empty, so an instruction shows its three field headings
// in any case.
void Dumper::fields(const char *title, const std::vector<InsnField> &list) {
    line(title);
    for (const InsnField &field : list)
        out += "value : " + field.value + " \t" + orvane::format("high  : %d \t", int(field.high)) +
               orvane::format("low   : %d \n", int(field.low));
}

void Dumper::insns(const DescTables &tables) {
    line("Instruction table \n ");
    for (const auto &bucket : tables.buckets)
        for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) {
            const Instruction &insn = **it;
            out += "insn name : " + insn.mnemonic + " \n";
            for (const TypeRef &ref : insn.typeRefs) {
                out += "insn type : " + ref.type + " \n";
                for (const std::string &name : ref.operandTypes)
                    out += "operand type : " + name + " \n";
            }
            line("Instruction Field ");
            fields("Opecode ", insn.fields[kOpCode]);
            fields("Operand ", insn.fields[kOperandField]);
            fields("Reserved ", insn.fields[kReserved]);
            line("");
        }
}

void Dumper::sections(const Program &program) {
    line("--------- Section ---------- ");
    for (const Section &section : program.sections) {
        out += "name : " + section.name + " \n";
        out += "section attribute : ";
        line(kAttrTexts[section.attr]);
        // The size shown is the section's location counter, in hex: a counter of 16 prints as 10.
        out += "size : " + hex(section.lc) + " \n";
        out += orvane::format("addr_space : %d \n", int(section.addrSpace));
        line(section.addressing ? "addressing : Word " : "addressing : Byte ");
        out += orvane::format("bitwidth per byte : %d \n", int(section.bitsPerByte));
        out += orvane::format("word alignment : %d \n", int(section.wordAlignment));
    }
}

// Pre-order without recursion: node, left operand, right operand.
void Dumper::expression(const Expression *root) {
    // The nodes still to print and their headings are kept in two parallel stacks, pushed and
    // popped together so that they stay matched. Depth costs heap memory rather than call stack.
    // The root has a null title because it is neither a left nor a right operand.
    std::vector<const Expression *> pending{root};
    std::vector<const char *> titles{nullptr};
    while (!pending.empty()) {
        const Expression *node = pending.back();
        const char *title = titles.back();
        pending.pop_back();
        titles.pop_back();
        if (title)
            line(title);
        line("Expression ");
        // A null node prints its bare "Expression " line and has nothing more to follow.
        if (!node)
            continue;
        out += "value : " + hex(uint64_t(node->value)) + " \n";
        out += "symbol name : ";
        out += node->symbol();
        out += " \n";
        // A leaf has operator 0. It is shown as a blank, since %c with 0 would put a NUL byte into
        // the text.
        out += orvane::format("operator    : %c \n", node->op ? node->op : ' ');
        if (!node->op)
            continue;
        // The right operand is pushed first because the stack gives back the last entry first. For
        // a + b the output is the + node, then a under its left heading, then b. The whole left
        // subtree is printed before the right one starts.
        pending.push_back(node->right);
        titles.push_back("right_expression ");
        pending.push_back(node->left);
        titles.push_back("left_expression ");
    }
}

void Dumper::statements(const Program &program) {
    line("--------- Source statement ---------- ");
    for (const Section &section : program.sections) {
        out += "Section : " + section.name + " \n";
        for (const Statement *statement : section.statements) {
            out += orvane::format("lineno : %d  \n", statement->line);
            out += "lc     : " + hex(statement->lc) + " \n";
            switch (statement->kind) {
            case kStringStatement:
                // String statements must have their text set, as the pointer is followed without a
                // test. The terminated flag changes the label only; no terminator is added to the
                // text shown.
                out += (statement->terminated ? "Asciz : " : "Ascii : ") + *statement->text + " \n";
                break;
            case kInsnStatement:
                // An .end statement first gets a line closing the section, and is then printed
                // like other instruction statements.
                if (statement->mnemonic == ".end")
                    out += "Section : " + section.name + " End \n";
                out += "mnemonic : ";
                out += statement->mnemonic;
                out += " \n";
                for (const Operand &operand : statement->operands) {
                    line("------- Addressing mode -------- ");
                    line(kModeTexts[operand.mode]);
                    for (const OperandPart &part : operand.parts()) {
                        // Resources and symbols are printed by name; parts of the other kinds
                        // carry an expression, which is printed as a tree.
                        if (part.kind == kResource || part.kind == kSymbol) {
                            out += part.kind == kResource ? "Resource : " : "Symbol : ";
                            out += part.name();
                            out += "\n";
                        } else {
                            expression(part.expr());
                        }
                    }
                }
                break;
            case kDataStatement:
                out += orvane::format("data_size : %ld \n", static_cast<long>(statement->width));
                expression(statement->expr);
                break;
            // Padding has no content of its own to show; its line number and location are already
            // out.
            case kPaddingStatement:
                break;
            }
        }
    }
}

void Dumper::definedSymbols(const Program &program) {
    line("-------- Defined Symbol -------- ");
    line("attr   \tname   \tvalue  \tlc     \tsection\tlineno ");
    for (const Symbol *symbol : program.defined.inOrder()) {
        // The value is cut to its low 32 bits, so -1 prints as ffffffff and not as sixteen digits.
        // The location counter is printed uncut.
        out += std::string(kKindTabbed[symbol->kind]) + symbol->name + "\t" +
               hex(uint64_t(symbol->value) & 0xffffffffu) + "\t" + hex(symbol->lc) + "\t" +
               symbol->section + "\t";
        // A symbol may hold several line numbers; they share the last column, each followed by a
        // blank.
        for (int number : symbol->lines)
            out += std::to_string(number) + " ";
        out += "\n";
    }
}

// Prints one block per symbol instead of a table row. The undefined and the multiply defined
// symbols both come through here, with the caller's title telling them apart.
void Dumper::symbolRecords(const char *title, const SymbolTable &table) {
    line(title);
    for (const Symbol *symbol : table.inOrder()) {
        line(kKindSpaced[symbol->kind]);
        out += "name    : " + symbol->name + " \n";
        // Cut to 32 bits as in the defined symbol table, so the same value reads the same in both.
        out += "value   : " + hex(uint64_t(symbol->value) & 0xffffffffu) + " \n";
        out += "lc      : " + hex(symbol->lc) + " \n";
        out += "section : " + symbol->section + " \n";
        for (int number : symbol->lines)
            out += orvane::format("lineno  : %d \n", number);
    }
}

void Dumper::dumpLists(const std::vector<DumpList> &lists) {
    line("------- Dumplist ------- ");
    for (const DumpList &list : lists) {
        out += "Section : " + list.section->name + " \n";
        line("--begin-- ");
        for (const Dump &dump : list.dumps) {
            out += orvane::format("%d :  ", dump.line) + dump.locationDigits() + "  ";
            // Padding leaves the code column empty, but the row still needs its line end, so an
            // empty string is passed.
            line(dump.kind == kPaddingStatement ? std::string() : dump.code.text());
        }
        line("--end-- ");
    }
}

} // namespace

std::string debugDumps(const Settings &settings, const DescTables &tables, const Program &program,
                       const std::vector<DumpList> &lists) {
    // The undefined and multiple tables follow the defined one, and the dump lists come last.
    Dumper dumper;
    dumper.fileNames(settings);
    dumper.resourceTables(tables);
    dumper.insnTypes(tables);
    dumper.insns(tables);
    dumper.sections(program);
    dumper.statements(program);
    dumper.definedSymbols(program);
    dumper.symbolRecords("-------- Undefined Symbol -------- ", program.undefined);
    dumper.symbolRecords("-------- Multiple Defined Symbol -------- ", program.multiple);
    dumper.dumpLists(lists);
    return dumper.out;
}

} // namespace zorp
