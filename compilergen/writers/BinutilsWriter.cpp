/*
 * Turns the processor description into m4 definitions that fill in the binutils sources. Each
 * writing method gathers the text of one or more macros and appends it to a shared stream, while
 * the parts taken from the description are recorded beside it. The finishing call checks those
 * parts against the m4 quotes and only then sends the stream out. The method for the includes has
 * to run first: it sets the quotes that later definitions rely on and fills the table of register
 * widths that the group tables read.
 */
#include "compilergen/writers/BinutilsWriter.h"

#include "compilergen/model/ExpressionEvaluator.h"
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/SideFile.h"
#include "compilergen/model/StringUtil.h"

#include <algorithm>

namespace qg {
namespace {

// Gives C names one upper-case spelling. Names are built with it both where an array or enumerator
// is defined and where it is referred to, so a change here reaches both sides.
std::string identifier(const std::string &name) {
    std::string id = name;
    to_identifier(id);
    to_upper(id);
    return id;
}

// The members stand in the group's text, separated by commas. Their order counts: the place in
// this list is the index in the enumerators and tables of the group.
std::vector<std::string> groupMembers(const register_group_t &group) {
    std::string text = group;
    trim(text);
    std::vector<std::string> members;
    split(text, ',', members);
    return members;
}

// Opens the brace itself but leaves the closing one to the caller: the items a and b with " },"
// give "{ a, b },".
std::string rowOf(const std::vector<std::string> &items, const std::string &close) {
    std::string joined;
    join(items, joined, ", ");
    return "{ " + joined + close;
}

std::string quoted(const std::string &text) { return "\"" + text + "\""; }

// A length given by the instruction itself goes before the processor's common one.
int64_t instructionLength(const insn_t &insn, const Processor_t &processor) {
    return insn.length() ? *insn.length() : processor.insn_length();
}

} // namespace

BinutilsWriter::BinutilsWriter(ProcessorDescription &description) : description_(description) {}

std::string BinutilsWriter::instruction_name(const std::string &mnemonic) {
    return identifier(mnemonic);
}

// text is what m4 will read, checked is the part that finish() examines. They are separate so that
// the writer's own m4 syntax is not held against the description.
void BinutilsWriter::define_line(const std::string &name, const std::string &text,
                                 const std::string &checked) {
    stream_ += "m4_define(" + lq_ + name + rq_ + "," + lq_ + text + rq_ + ")\n";
    texts_.emplace_back(name, checked);
}

void BinutilsWriter::define(const std::string &name, const std::string &body) {
    // The body starts on a line of its own; this line end is the writer's and stays out of the
    // check.
    define_line(name, "\n" + body, body);
    stream_ += "\n";
}

// One text that fails the check holds back the whole output, so no partial set of definitions is
// written.
void BinutilsWriter::finish() {
    if (!texts_safe_for_m4(texts_, lq_, rq_, description_.err())) {
        description_.set_error(true);
        return;
    }
    description_.out() << stream_;
}

// Reports and lets the caller go on, so one run can name several problems. It does not hold back
// the output; the error flag alone marks the run as failed.
void BinutilsWriter::error(const std::string &message) {
    description_.err() << message << std::endl;
    description_.set_error(true);
}

void BinutilsWriter::write_includes() {
    const Processor_t &p = description_.processor();
    const std::string nick = p.nickname();
    // Filled once, with upper-case names such as R3 as keys. If two banks produce the same name,
    // emplace keeps the width of the first.
    if (registerWidths_.empty())
        for (const register_bank_t &bank : p.register_bank())
            for (int64_t i = 0; i < bank.size(); ++i) {
                std::string key = std::string(bank.prefix()) + std::to_string(i);
                to_upper(key);
                registerWidths_.emplace(key, description_.register_width(bank));
            }
    // m4 must read this before the first definition, since all of them are written with these
    // quotes.
    stream_ += "m4_changequote(" + lq_ + ", " + rq_ + ")\n\n";
    auto include = [&](const char *name, const std::string &path) {
        // For the nickname abc the first call below gives #include "opcode/libqln-abc.h". The line
        // holds the nickname and is therefore checked whole.
        const std::string line = "#include \"" + path + "\"";
        define_line(name, line, line);
    };
    include("__opcode_xxxcpu_h__", "opcode/libqln-" + nick + ".h");
    include("__xxxcpu_h__", "libqln-" + nick + ".h");
    stream_ += "\n";
    include("__opcode_xxxcpu_sim_h__", "opcode/libqln-sim-" + nick + ".h");
    include("__xxxcpu_sim_h__", "libqln-sim-" + nick + ".h");
    stream_ += "\n";
    static const char *const kTypes[] = {"opcode",     "register",   "immediate",  "multiple02",
                                         "multiple04", "multiple08", "multiple16", "multiple32",
                                         "power2",     "unused"};
    // Four families of ten types, less the one left out, make 39 macros. Each leads from a general
    // name to the one beginning with the nickname, which write_insn_info puts into its rows.
    for (const std::string family : {"is", "encode", "decode", "parse"}) {
        for (const std::string type : kTypes) {
            // An opcode field is not parsed from assembler text; write_insn_info puts 0 in place
            // of its parser.
            if (family == "parse" && type == "opcode")
                continue;
            // Only the nickname is the description's; m4 is to read the writer's "$0$@".
            define_line(family + "_" + type + "_field_type", nick + "_$0$@", nick);
        }
        stream_ += "\n";
    }
}

// The enumerators follow the order of the description, as do the rows of write_insn_info and the
// indices of write_insn_decoding_order. The three must be kept in step.
void BinutilsWriter::write_insn_id() {
    std::string body;
    for (const insn_t &insn : description_.processor().insn())
        body += "E_INSN_" + instruction_name(insn.mnemonic()) + ",\n";
    define("__insn_id__", body);
}

// Banks come first, then groups. The other tables build the same enumerator names again from the
// bank or group name, so the prefixes have to match theirs.
void BinutilsWriter::write_field_type() {
    std::string body;
    for (const register_bank_t &bank : description_.processor().register_bank())
        body += "E_INSN_FIELD_TYPE__REGBANK_" + identifier(bank) + ",\n";
    for (const register_group_t &group : description_.processor().register_group())
        body += "E_INSN_FIELD_TYPE__REGGROUP_" + identifier(group.name()) + ",\n";
    define("__field_type__", body);
}

void BinutilsWriter::write_register_bank_info() {
    std::string body;
    for (const register_bank_t &bank : description_.processor().register_bank()) {
        const std::string id = identifier(bank);
        // The row points to arrays defined elsewhere: regbank__ comes from write_register_group
        // and gdb_regnum_regbank__ from write_gdb_regnum. The last item is 1 for a bank that has a
        // base.
        body += rowOf({quoted(bank), std::to_string(description_.register_width(bank)),
                       std::to_string(bank.size()), quoted(bank.prefix()),
                       "&regbank__" + id + "[0]", "&gdb_regnum_regbank__" + id + "[0]",
                       "E_INSN_FIELD_TYPE__REGBANK_" + id, bank.base() ? "1" : "0"},
                      " },") +
                "\n";
    }
    // An end row, recognised by its field type, so that the table can be walked without a count.
    body += "{ 0, 0, 0, 0, 0, 0, E_INSN_FIELD_TYPE__END, 0 },\n";
    define("__register_bank_info_content__", body);
}

// Builds four definitions in one pass over the banks and then the groups: the name arrays, the
// info rows, the group ids and the widths. Ids and info rows are added together and so keep the
// same order.
void BinutilsWriter::write_register_group() {
    const Processor_t &p = description_.processor();
    std::string names, info, ids, widths = "enum register_width_as_enum\n{\n";
    for (const register_bank_t &bank : p.register_bank()) {
        const std::string id = identifier(bank);
        std::string prefix = bank.prefix();
        to_lower(prefix);
        names += "static const char *regbank__" + id + "[] = { ";
        for (int64_t i = 0; i < bank.size(); ++i) {
            // The prefix R and a size of 2 give { "r0", "r1", }; C allows the comma at the end of
            // an initialiser.
            names += "\"" + prefix + std::to_string(i) + "\", ";
            widths += "E_REGISTER_WIDTH__" + id + "__" + std::to_string(i) + " = " +
                      std::to_string(description_.register_width(bank)) + ",\n";
        }
        names += "};\n";
        info += rowOf({quoted(bank), std::to_string(bank.size()), "&regbank__" + id + "[0]",
                       "&gdb_regnum_regbank__" + id + "[0]", "E_INSN_FIELD_TYPE__REGBANK_" + id},
                      " },") +
                "\n";
        ids += "E_REGGROUP_ID__" + id + ",\n";
    }
    for (const register_group_t &group : p.register_group()) {
        const std::string id = identifier(group.name());
        std::string text = group;
        trim(text);
        to_lower(text);
        std::string listed;
        // Each comma becomes a closing quote, a comma and an opening quote, while the outer quotes
        // are added below: sp,lr ends up as { "sp", "lr" }.
        for (char c : text)
            listed += c == ',' ? std::string("\", \"") : std::string(1, c);
        names += "static const char *reggroup__" + id + "[] = { \"" + listed + "\" };\n";
        const std::vector<std::string> members = groupMembers(group);
        info +=
            rowOf({quoted(group.name()), std::to_string(members.size()), "&reggroup__" + id + "[0]",
                   "&gdb_regnum_reggroup__" + id + "[0]", "E_INSN_FIELD_TYPE__REGGROUP_" + id},
                  " },") +
            "\n";
        ids += "E_REGGROUP_ID__" + id + ",\n";
        for (std::size_t j = 0; j < members.size(); ++j) {
            // Upper case to match the keys made in write_includes. A member that is no register of
            // a bank gets the width 0, and no error is reported for it here.
            std::string key = members[j];
            to_upper(key);
            const auto width = registerWidths_.find(key);
            widths += "E_REGISTER_WIDTH__" + id + "__" + std::to_string(j) + " = " +
                      std::to_string(width == registerWidths_.end() ? 0 : width->second) + ",\n";
        }
    }
    info += "{ 0, 0, 0, 0, E_INSN_FIELD_TYPE__END },\n";
    define("__register_group__", names);
    define("__register_group_info_content__", info);
    define("__register_group_id__", ids);
    // The enum was opened where widths was declared and is closed only here, after both loops have
    // added to it.
    define("__register_width_as_enum__", widths + "};\n");
}

void BinutilsWriter::write_gdb_regnum() {
    const Processor_t &p = description_.processor();
    // Without a debugger section neither of the two macros is defined.
    if (!p.gdb())
        return;
    std::unordered_map<std::string, int64_t> numbers; // the first entry of a name counts
    for (const regnum_t &entry : p.gdb()->regnum())
        numbers.emplace(identifier(entry.name()), entry);
    std::string table, enums = "enum gdb_regnum_as_enum {\n";
    // Runs on over all banks without starting again and serves as the number of a register that
    // has no entry. If the first bank holds 16 registers, register 0 of the second gets 16 by
    // default.
    int64_t position = 0;
    for (const register_bank_t &bank : p.register_bank()) {
        const std::string id = identifier(bank);
        table += "static const int gdb_regnum_regbank__" + id + "[] = { ";
        for (int64_t i = 0; i < bank.size(); ++i, ++position) {
            const std::string name = identifier(std::string(bank.prefix()) + std::to_string(i));
            const auto found = numbers.find(name);
            // An entry in the debugger section goes before the counted position. The position
            // moves on either way, so an entry does not shift the defaults behind it.
            const int64_t number = found == numbers.end() ? position : found->second;
            table += std::to_string(number) + " /*" + name + "*/, ";
            enums += "E_GDB_REGNUM__" + id + "__" + std::to_string(i) + " = " +
                     std::to_string(number) + ",\n";
        }
        table += "};\n";
    }
    for (const register_group_t &group : p.register_group()) {
        const std::string id = identifier(group.name());
        table += "static const int gdb_regnum_reggroup__" + id + "[] = { ";
        const std::vector<std::string> members = groupMembers(group);
        for (std::size_t j = 0; j < members.size(); ++j) {
            // Only the debugger entries are searched, so the default number of a bank register
            // does not help a group member. Such a member is reported and gets -1, which keeps the
            // places of those behind it.
            const auto found = numbers.find(identifier(members[j]));
            int64_t number = -1;
            if (found == numbers.end())
                error("Error: register group " + std::string(group.name()) + ": " + members[j] +
                      " has no debugger register number.");
            else
                number = found->second;
            table += std::to_string(number) + " /*" + members[j] + "*/, ";
            enums += "E_GDB_REGNUM__" + id + "__" + std::to_string(j) + " = " +
                     std::to_string(number) + ",\n";
        }
        table += "};\n";
    }
    define("__gdb_regnum_table__", table);
    define("__gdb_regnum_as_enum__", enums + "};\n");
}

// Writes one row for each instruction: mnemonic, syntax, length, number of fields, and then a
// nested row for each field with its place, value, type and handler functions.
void BinutilsWriter::write_insn_info() {
    const Processor_t &p = description_.processor();
    const std::string nick = p.nickname();
    std::string body;
    for (const insn_t &insn : p.insn()) {
        const std::string mnemonic = insn.mnemonic();
        body += "/*" + mnemonic + "*/\n{ \n  \"" + mnemonic + "\", \"" +
                std::string(insn.syntax()) + "\",\n  " +
                std::to_string(instructionLength(insn, p)) + ",\n  " +
                std::to_string(insn.field().size()) + ",\n  { \n";
        // Start of the current field, the sum of the lengths before it: fields of 6, 5 and 5 bits
        // start at 0, 6 and 11.
        int64_t first = 0;
        for (const field_t &field : insn.field()) {
            const std::string name = field;
            const std::string type = field.type();
            const std::string valueText = field.value();
            int64_t value = 0;
            // A value that cannot be evaluated is reported and entered as 0, and the remaining
            // fields are still examined.
            if (evaluate_expression(valueText.c_str(), value) != kExpressionOk) {
                value = 0;
                error(illegalExpressionMessage(mnemonic, name, valueText));
            }
            std::string typeName = "E_INSN_FIELD_TYPE__";
            if (ProcessorDescription::is_register_field(type)) {
                const std::string subtype = field.subtype();
                // The bank is asked first, so a subtype naming both a bank and a group counts as
                // the bank.
                if (description_.is_register_bank(subtype))
                    typeName += "REGBANK_" + identifier(subtype);
                else if (description_.is_register_group(subtype))
                    typeName += "REGGROUP_" + identifier(subtype);
                else
                    error("Error: " + mnemonic + ": Illegal subtype: " + subtype);
            } else {
                typeName += type;
            }
            // The type's own name was appended as the description spells it; upper case turns
            // immediate into E_INSN_FIELD_TYPE__IMMEDIATE.
            to_upper(typeName);
            const std::string parser = ProcessorDescription::is_opcode_field(type)
                                           ? "0"
                                           : nick + "_parse_" + type + "_field_type";
            std::string items;
            // The row carries both the computed value and its source text. The handler names must
            // keep the pattern of the macros in write_includes: nickname, family, type and the
            // common ending.
            join({quoted(name), std::to_string(first), std::to_string(field.length()),
                  std::to_string(value), quoted(valueText), quoted(field.disas()), typeName,
                  nick + "_encode_" + type + "_field_type",
                  nick + "_decode_" + type + "_field_type", parser},
                 items, ", ");
            body += "    { " + items + "},\n";
            first += field.length();
        }
        body += "  },\n},\n";
    }
    define("__insn_info_content__", body);
}

void BinutilsWriter::write_insn_decoding_order() {
    std::vector<std::pair<int64_t, std::size_t>> order; // opcode width, index
    std::size_t index = 0;
    for (const insn_t &insn : description_.processor().insn()) {
        int64_t width = 0;
        for (const field_t &field : insn.field())
            if (ProcessorDescription::is_opcode_field(field.type()))
                width += field.length();
        // The index is the instruction's place in the description, counted from 0, and survives
        // the sort. Opcode widths of 6, 11 and 6 give the order 1, 0, 2.
        order.emplace_back(width, index++);
    }
    // Opcode width descending, equal widths in description order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    std::string body;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Begins a new line after every eighth entry, for the reader only.
        if (i > 0 && i % 8 == 0)
            body += "\n";
        body += std::to_string(order[i].second) + ", ";
    }
    define("__insn_decoding_order_content__", body + "\n");
}

// Gives each instruction a prototype, an entry in the function table and a macro that declares its
// operands. The table entries follow the order of the description, like the rows of
// write_insn_info.
void BinutilsWriter::write_insn_exec() {
    const Processor_t &p = description_.processor();
    std::string prototypes, table, params;
    for (const insn_t &insn : p.insn()) {
        const std::string name = instruction_name(insn.mnemonic());
        prototypes +=
            "static void insn_exec_" + name + " (insn_info_t *insn, int32_t *operands);\n";
        table += "insn_exec_" + name + ",\n";
        params += "#define behavior_INIT__" + name + " \\\n";
        // Counts just the fields that are no opcode: with an opcode followed by rd and rs, rd is
        // operands[0] and rs is operands[1].
        int k = 0;
        for (const field_t &field : insn.field())
            if (!ProcessorDescription::is_opcode_field(field.type()))
                params += "int32_t " + std::string(field) + " = operands[" + std::to_string(k++) +
                          "];\\\n";
        // Every line of the macro ends in a backslash, so this empty line is what ends it. Without
        // it the next #define would become part of the macro.
        params += "\n";
    }
    define("__insn_exec_func_prototype__", prototypes);
    define("__insn_exec_funcs_content__", table);
    // The bodies are defined only when the description names a behaviour file. A file that cannot
    // be read is reported, and the macro is defined all the same.
    if (p.behavior()) {
        std::string text;
        const std::string problem = read_side_file(*p.behavior(), text);
        if (!problem.empty())
            error("Error: behavior file " + problem + ": " + std::string(*p.behavior()));
        define("__insn_exec_funcs_body__", merge_behaviors(text));
    }
    define("__insn_exec_funcs_init_params__", params);
}

} // namespace qg
