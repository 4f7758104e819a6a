/*
 * Builds one XHTML page that documents a processor and its instructions. write() hands a single
 * string to the section methods, which append to it, so the order of the calls is the order of the
 * page. Text from the description is escaped on its way in, through cell() or directly. The
 * instruction table and the instruction sections are linked by anchors made from the mnemonic, so
 * both sides must build those names alike. A bad opcode value marks the description as failed, but
 * the page is still completed.
 */
#include "compilergen/writers/HtmlWriter.h"

#include "common/xml_escape.h"
#include "compilergen/model/ExpressionEvaluator.h"
#include "compilergen/model/ProcessorDescription.h"

namespace qg {

// &#39; rather than &apos;: HTML readers of the XHTML page know only the former.
std::string escape_markup(const std::string &text) { return orvane::escapeMarkup(text, "&#39;"); }

namespace {

// Sections and tables in the strict form: every element closed, no layout attributes that
// XHTML 1.0 Strict lacks.
const char *const kSectionStart = "<hr/><div>\n";
const char *const kSectionEnd = "</div>";
const char *const kTableStart =
    "<table border=\"1\" style=\"margin-left: auto; margin-right: auto\">\n";

// Only the text is escaped; the tag goes in as given. Content that already holds markup must not
// pass through here, or its tags would show up as text.
std::string cell(const std::string &tag, const std::string &text) {
    return "<" + tag + ">" + escape_markup(text) + "</" + tag + ">";
}

} // namespace

// Leaves the body element open for the sections; write_foot closes it, so the two must be used as
// a pair around them.
void HtmlWriter::write_head(std::string &out) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"ja\" lang=\"ja\"><head>"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"/>"
           "<meta http-equiv=\"Content-Language\" content=\"ja\"/>"
           "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\"/>"
           "<meta http-equiv=\"Content-Script-Type\" content=\"text/javascript\"/>"
           "<title>Instruction Specification of the " +
           escape_markup(description_.processor().name()) + "</title></head><body>";
}

void HtmlWriter::write_foot(std::string &out) { out += "</body></html>"; }

void HtmlWriter::write_misc_information(std::string &out) {
    const Processor_t &p = description_.processor();
    out += kSectionStart;
    out += "<h5>Processor name and misc information</h5>\n";
    out += kTableStart;
    out += "<tr><th>Name</th>" + cell("td", p.name()) + "</tr>\n";
    out += "<tr><th>Nickname</th>" + cell("td", p.nickname()) + "</tr>\n";
    out += "<tr><th>Default instruction length</th>" + cell("td", std::to_string(p.insn_length())) +
           "</tr>\n";
    // Both operands would otherwise be plain character pointers or arrays, which + cannot join, so
    // one is made a std::string.
    out += std::string("</table>") + kSectionEnd + "\n\n";
}

void HtmlWriter::write_register_types(std::string &out) {
    out += kSectionStart;
    out += "<h5>Register Types</h5>\n";
    out += kTableStart;
    out += "<tr><th>Type name</th><th>Length [bits]</th></tr>\n";
    // The type element itself serves as the string with the type's name.
    for (const register_type_t &type : description_.processor().register_type())
        out += "<tr>" + cell("td", type) + cell("td", std::to_string(type.length())) + "</tr>\n";
    out += std::string("</table>") + kSectionEnd;
}

void HtmlWriter::write_register_banks(std::string &out) {
    out += kSectionStart;
    out += "<h5>Register Banks</h5>\n";
    out += kTableStart;
    out += "<tr><th>Name</th><th>Register type</th><th>Number of registers</th><th>Prefix</th>"
           "<th>Register names</th></tr>\n";
    for (const register_bank_t &bank : description_.processor().register_bank()) {
        std::string names;
        // Names are the prefix and an index from 0: prefix r and size 3 give "r0,r1,r2". The comma
        // is left off after the last one.
        for (int64_t i = 0; i < bank.size(); ++i) {
            names += escape_markup(std::string(bank.prefix()) + std::to_string(i));
            if (i + 1 < bank.size())
                names += ",";
            // Breaks the line after every eighth name, behind its comma: in a bank of 10, r8
            // starts the second line.
            if ((i + 1) % 8 == 0)
                names += "<br/>";
        }
        // The names bypass cell() because they hold br elements; each name was escaped when it was
        // added.
        out += "<tr>" + cell("td", bank) + cell("td", bank.type()) +
               cell("td", std::to_string(bank.size())) + cell("td", bank.prefix()) + "<td>" +
               names + "</td></tr>\n";
    }
    out += std::string("</table>") + kSectionEnd;
}

void HtmlWriter::write_register_groups(std::string &out) {
    out += kSectionStart;
    out += "<h5>Register Groups</h5>\n";
    out += kTableStart;
    out += "<tr><th>Name</th><th>Register names</th></tr>\n";
    // The group element's own text is its list of register names, shown as it was written.
    for (const register_group_t &group : description_.processor().register_group())
        out += "<tr>" + cell("td", group.name()) + cell("td", group) + "</tr>\n";
    out += std::string("</table>") + kSectionEnd;
}

void HtmlWriter::write_instruction_table(std::string &out) {
    out += kSectionStart;
    // This anchor is the target of the "Top" link that ends each instruction's section.
    out += "<h5><a name=\"INSN_TABLE\">Instructions table</a></h5>\n";
    out += kTableStart;
    out += "<tr><th>Mnemonic</th><th>Syntax</th></tr>\n";
    for (const insn_t &insn : description_.processor().insn()) {
        // Escaped once for three uses. Two of them are attribute values, which a raw double quote
        // in a mnemonic would end early.
        const std::string mn = escape_markup(insn.mnemonic());
        out += "<tr><td><a name=\"" + mn + "_MNEMONIC\" href=\"#" + mn + "_SPEC\">" + mn +
               "</a></td><td><code>" + escape_markup(insn.syntax()) + "</code></td></tr>\n";
    }
    out += std::string("</table>") + kSectionEnd;
}

// Lays the fields out as a grid with one column per bit: a row of bit numbers, then type, name,
// value and length. The four lower rows are gathered side by side in one pass over the fields and
// written afterwards.
void HtmlWriter::write_instruction_fields(const insn_t &insn, std::string &out) {
    // An instruction's own length takes precedence over the processor's default.
    const int64_t length =
        insn.length() ? *insn.length() : description_.processor().insn_length();
    out += kTableStart;
    out += "<tr align=\"center\"><th>Bin</th>";
    // Bit numbers fall from left to right: a length of 16 gives the headings 15 to 0.
    for (int64_t k = length - 1; k >= 0; --k)
        out += "<th>" + std::to_string(k) + "</th>";
    out += "</tr>\n";
    // The first field starts at bit 0 and the bit row runs from the top bit down: the
    // cells go from the last field to the first, each under its own bits.
    std::string types, names, values, lengths;
    const auto &fields = insn.field();
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        const field_t &field = *it;
        const std::string type = field.type();
        // A field covers as many columns as it has bits, so the rows line up with the bit numbers
        // only if the field lengths add up to the instruction's length. Fields of 4, 4 and 8 bits
        // fill 16 columns, the last field under bits 15 to 8.
        const std::string span = "<td colspan=\"" + std::to_string(field.length()) + "\">";
        types += span + escape_markup(type) +
                 (ProcessorDescription::is_register_field(type)
                      ? "<br/>" + escape_markup(field.subtype())
                      : std::string()) +
                 "</td>";
        names += span + escape_markup(field) + "</td>";
        lengths += span + std::to_string(field.length()) + "</td>";
        // Opcode fields have a value known from the description, which is shown bit by bit; other
        // fields get placeholders.
        if (ProcessorDescription::is_opcode_field(type)) {
            int64_t value = 0;
            const std::string text = field.value();
            // An expression that cannot be evaluated is reported and shown as zeros, so the row
            // keeps its cells and later mistakes are reported in the same run.
            if (evaluate_expression(text.c_str(), value) != kExpressionOk) {
                value = 0;
                description_.err()
                    << illegalExpressionMessage(insn.mnemonic(), field, text) << std::endl;
                description_.set_error(true);
            }
            // The top bit goes first: 5 in a 4-bit field gives 0, 1, 0, 1. Shifting a 64-bit value
            // by 64 or more is undefined, so cells beyond bit 63 repeat the sign instead. Bits of
            // the value above the field's length are not shown.
            for (int64_t k = field.length() - 1; k >= 0; --k)
                values += "<td>" +
                          std::to_string(k < 64      ? (value >> k) & 1
                                         : value < 0 ? 1
                                                     : 0) +
                          "</td>";
        } else {
            // One dash per bit keeps the cell count equal to the column span used in the other
            // rows.
            for (int64_t k = 0; k < field.length(); ++k)
                values += "<td>-</td>";
        }
    }
    out += "<tr align=\"center\" valign=\"top\"><th>Type</th>" + types + "</tr>\n";
    out += "<tr align=\"center\" valign=\"top\"><th>Name</th>" + names + "</tr>\n";
    out += "<tr align=\"center\" valign=\"top\"><th>Value</th>" + values + "</tr>\n";
    out += "<tr align=\"center\" valign=\"top\"><th>Length [bits]</th>" + lengths + "</tr>\n";
    out += "</table>";
}

// Writes the section that the instruction table links to; its anchor must keep the _SPEC ending
// used there.
void HtmlWriter::write_instruction(const insn_t &insn, std::string &out) {
    const std::string mn = escape_markup(insn.mnemonic());
    out += kSectionStart;
    out += "<h5><a name=\"" + mn + "_SPEC\">" + mn + "</a></h5>\n<ul>\n";
    out += "<li>Syntax<p><code>" + escape_markup(insn.syntax()) + "</code></p></li>\n";
    // The fields sit in a div, since a paragraph may not contain a table in XHTML.
    out += "<li>Instruction fields<div>\n";
    write_instruction_fields(insn, out);
    out += "</div></li>\n";
    out += "<li>Description<p>\n" + escape_markup(insn.description()) + "</p></li>\n</ul>\n";
    out += "<table border=\"0\" style=\"margin-left: auto\"><tr><td><a href=\"#INSN_TABLE\">"
           "Top</a></td></tr></table>";
    out += std::string(kSectionEnd) + "\n";
}

void HtmlWriter::write() {
    std::string out;
    write_head(out);
    write_misc_information(out);
    write_register_types(out);
    write_register_banks(out);
    write_register_groups(out);
    write_instruction_table(out);
    for (const insn_t &insn : description_.processor().insn())
        write_instruction(insn, out);
    write_foot(out);
    // The page goes out in one piece, after the last section has been built.
    description_.out() << out;
}

} // namespace qg
