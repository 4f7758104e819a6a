// The behaviour file merged into the binutils fragments, and the skeletons a designer starts
// it from.
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/BinutilsWriter.h"
#include "compilergen/writers/OperandSyntax.h"
#include "compilergen/writers/RegisterClassModel.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

namespace qg {
namespace {

// The cast is needed because the character functions are undefined for negative values, which a
// plain char above 127 may have.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Recognises "behavior ( NAME ) {" across the pieces of a file, one piece (a line, or a
// part of a long one) at a time.
class BehaviorHeaderScanner {
public:
    // Returns the piece, with the init line inserted behind a header's opening brace.
    std::string feed(const std::string &piece) {
        // The blocks below stand in the order of a header's parts, and each may move the state on
        // to the next, so one piece can pass through several of them. When the piece ends between
        // two parts, the state stays and the next piece goes on from there. Except for the
        // inserted init line, the piece is returned unchanged.
        std::size_t cursor = 0;
        const std::size_t end = piece.size();
        auto skipSpace = [&] {
            while (cursor < end && isSpace(piece[cursor]))
                ++cursor;
        };
        skipSpace();
        if (piece.compare(cursor, 2, "//") == 0)
            cursor = end;
        if (state_ != InComment && piece.compare(cursor, 2, "/*") == 0) {
            saved_ = state_;
            state_ = InComment;
            cursor += 2;
        }
        if (state_ == InComment) {
            const std::size_t close = piece.find("*/", cursor);
            // The comment runs on into the next piece, so InComment stays set and nothing in this
            // piece is taken for a header.
            if (close == std::string::npos)
                return piece;
            cursor = close + 2;
            state_ = saved_;
        }
        if (state_ == Idle) {
            const std::size_t word = findWord(piece, cursor);
            if (word == std::string::npos)
                return piece;
            // 8 is the length of "behavior".
            const std::size_t after = word + 8;
            // The word must stand alone: "my_behavior (" fails on the character before it and
            // "behavior_INIT (" on the one behind it.
            const bool headerStart =
                (after < end && (isSpace(piece[after]) || piece[after] == '(')) &&
                (word == 0 || isSpace(piece[word - 1]));
            if (headerStart)
                state_ = ExpectOpen;
            cursor = after;
        }
        if (state_ == ExpectOpen) {
            skipSpace();
            // Nothing but blanks followed the word; the parenthesis may still come in a later
            // piece.
            if (cursor == end)
                return piece;
            if (piece[cursor] != '(') {
                // Another character in place of the parenthesis means that the word was ordinary
                // text, and the search starts afresh with the next piece.
                state_ = Idle;
                return piece;
            }
            ++cursor;
            state_ = ExpectName;
        }
        if (state_ == ExpectName) {
            skipSpace();
            const std::size_t start = cursor;
            while (cursor < end && isNameChar(piece[cursor]))
                ++cursor;
            // The name has to stand in the same piece as its opening parenthesis, with a blank or
            // the closing parenthesis behind it. If the piece ends first, the header is given up,
            // unlike at the other parts, which wait for the next piece.
            if (cursor < end && (isSpace(piece[cursor]) || piece[cursor] == ')')) {
                name_ = piece.substr(start, cursor - start);
                state_ = ExpectClose;
            } else {
                state_ = Idle;
                return piece;
            }
        }
        if (state_ == ExpectClose) {
            skipSpace();
            if (cursor == end)
                return piece;
            if (piece[cursor] != ')') {
                state_ = Idle;
                return piece;
            }
            ++cursor;
            state_ = ExpectBrace;
        }
        if (state_ == ExpectBrace) {
            // Blanks and comments may stand between the closing parenthesis and the brace, also
            // over several lines; anything else gives the header up.
            while (cursor < end) {
                if (piece[cursor] == '{') {
                    ++cursor;
                    state_ = Idle;
                    // The init line comes directly behind the brace, ahead of the designer's own
                    // statements, so that these can use what it declares. "{ x();" becomes "{",
                    // then "behavior_INIT (ADD);", then " x();", each on its own line.
                    return piece.substr(0, cursor) + "\nbehavior_INIT (" + name_ + ");\n" +
                           piece.substr(cursor);
                }
                if (piece.compare(cursor, 2, "/*") == 0) {
                    const std::size_t close = piece.find("*/", cursor + 2);
                    cursor = close == std::string::npos ? end : close + 2;
                } else if (piece.compare(cursor, 2, "//") == 0) {
                    cursor = end;
                } else if (isSpace(piece[cursor])) {
                    ++cursor;
                } else {
                    state_ = Idle;
                    return piece;
                }
            }
        }
        return piece;
    }

private:
    enum State { Idle, InComment, ExpectOpen, ExpectName, ExpectClose, ExpectBrace };

    // Ignores case, so "Behavior" begins a header as well. The bound keeps all eight compared
    // characters inside the piece.
    static std::size_t findWord(const std::string &piece, std::size_t from) {
        for (std::size_t at = from; at + 8 <= piece.size(); ++at)
            if (strncasecmp(piece.c_str() + at, "behavior", 8) == 0)
                return at;
        return std::string::npos;
    }

    // These three members live across calls of feed, so one scanner must see the pieces of one
    // file in their order.
    State state_ = Idle;
    State saved_ = Idle;
    std::string name_;
};

// Pieces of at most 1023 characters, each ending at a line end where the line fits.
constexpr std::size_t kPieceLength = 1023;

} // namespace

// Cuts the text into pieces, feeds them to one scanner and joins what comes back, so the result is
// the input plus the init lines.
std::string BinutilsWriter::merge_behaviors(const std::string &text) {
    BehaviorHeaderScanner scanner;
    std::string merged;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lineEnd = text.find('\n', at);
        // The line end belongs to its piece and is therefore kept in the merged text. A line of
        // 2500 characters, its end included, is fed as 1023, 1023 and 454.
        std::size_t length = (lineEnd == std::string::npos ? text.size() : lineEnd + 1) - at;
        if (length > kPieceLength)
            length = kPieceLength;
        merged += scanner.feed(text.substr(at, length));
        at += length;
    }
    return merged;
}

// Writes one skeleton for each instruction: a comment with its syntax and fields, the declarations
// that fetch its sources, a place for the operation, and the write-backs of its results.
void BinutilsWriter::write_behavior_template() {
    RegisterClassModel model;
    // Problems found by finalize set the error flag, but the skeletons are still written.
    model.build(description_, false);
    if (model.finalize(description_.err()) > 0)
        description_.set_error(true);
    std::string out;
    char line[512];
    for (const insn_t &insn : description_.processor().insn()) {
        // The same spelling that write_insn_exec uses for its functions and macros.
        // merge_behaviors copies the name from here into the init line unchanged, so the two must
        // agree.
        out += "behavior (" + instruction_name(insn.mnemonic()) +
               ")\n{\n  /*\n   * syntax: " + std::string(insn.syntax()) + "\n";
        for (const field_t &field : insn.field()) {
            // Opcode fields are left out because they are no operands; write_insn_exec passes over
            // them too.
            const std::string type = field.type();
            if (ProcessorDescription::is_opcode_field(type))
                continue;
            out +=
                "   * field: " + std::string(field) + "    " + type +
                (ProcessorDescription::is_register_field(type) ? ", " + std::string(field.subtype())
                                                               : std::string()) +
                ", " + std::to_string(field.length()) + " bits\n";
        }
        out += "   */\n";
        std::string declarations, writeBacks;
        const OperandSyntax syntax(insn, model);
        // Counts all operands, not just those in memory, so a memory operand in third place is
        // called val_mem2.
        int position = 0;
        for (const InsnOperand &op : syntax.operands()) {
            const std::string &n = op.name();
            const std::string &t = op.type();
            const int w = op.width();
            const bool registerType =
                description_.is_register_bank(t) || description_.is_register_group(t);
            // Looked up for each operand, but used only in the branches for fixed registers, where
            // it supplies the bank and the index.
            const HardRegister &fixed = model.find_register(n);
            auto add = [&](std::string &to, const std::string &text) { to += text + "\n"; };
            if (op.is_source()) {
                // A 32-bit source rs of the bank GPR gives "int32_t val_rs = REG_read32
                // (GPR,rs);".
                if (registerType) {
                    add(declarations, "  int" + std::to_string(w) + "_t val_" + n + " = REG_read" +
                                          std::to_string(w) + " (" + t + "," + n + ");");
                } else if (op.is_memory()) {
                    add(declarations, "  int32_t addr;");
                    std::snprintf(line, sizeof line, "  int%d_t val_mem%d = MEM_read%d (addr);", w,
                                  position, w);
                    add(declarations, line);
                } else if (op.is_fixed()) {
                    add(declarations, "  int" + std::to_string(w) + "_t val_" + n + " = REG_read" +
                                          std::to_string(w) + " (" + fixed.bank + "," +
                                          std::to_string(fixed.index_in_bank) + ");");
                } else {
                    // A source that is neither register nor memory is taken as a plain value under
                    // its own name.
                    add(declarations, "  int val_" + n + " = " + n + ";");
                }
            } else if (registerType) {
                add(declarations, "  int" + std::to_string(w) + "_t val_" + n + ";");
                // Collected apart from the declarations because the write-backs must follow the
                // operation that computes the values.
                add(writeBacks,
                    "  REG_write" + std::to_string(w) + " (" + t + "," + n + ",val_" + n + ");");
            } else if (op.is_memory()) {
                add(declarations, "  int32_t addr;");
                add(declarations,
                    "  int" + std::to_string(w) + "_t val_mem" + std::to_string(position) + ";");
                add(writeBacks, "  MEM_write" + std::to_string(w) + " (addr,val_mem" +
                                    std::to_string(position) + ");");
            } else if (op.is_fixed()) {
                add(declarations, "  int" + std::to_string(w) + "_t val_" + n + ";");
                // Written as a call like the other write-backs, not as an assignment to one.
                add(writeBacks, "  REG_write" + std::to_string(w) + " (" + fixed.bank + "," +
                                    std::to_string(fixed.index_in_bank) + ",val_" + n + ");");
            }
            ++position;
        }
        out +=
            declarations + "  /* Put the instruction operation here. */\n" + writeBacks + "}\n\n";
    }
    // The text goes out in one piece after the last instruction.
    description_.out() << out;
}

} // namespace qg
