// The state of one architecture-file parse: the container being filled, the scanner's
// position and token, the section being read, the pending lists of the constructs being read,
// the builders that the grammar's actions call, and the report that ends a failed parse.
#ifndef ORDO_ARCHLANG_ARCHPARSECONTEXT_H
#define ORDO_ARCHLANG_ARCHPARSECONTEXT_H

#include "common/input_extent.h"
#include "common/scan_text.h"
#include "common/tool_error.h"
#include "converter/archlang/ArchitectureFile.h"

#include <deque>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace ordo {

// Section codes: where the parser is, for the report and to tell ckf inputs from outputs.
enum SectionCode {
    kSectionStorage = 0,
    kSectionInstructionType = 1,
    kSectionInstruction = 2,
    kSectionDataType = 3,
    kSectionStructure = 4,
    kSectionMacro = 5,
    kSectionCkf = 6,
    kSectionCkfInput = 7,
    kSectionCkfOutput = 8,
    kSectionBehavior = 9,
};

// Two numbers of a width { "high" , "low" } item.
struct BitRange {
    int high;
    int low;
};

// The second and fourth items of an addr_mode: a name, or the keyword none.
struct ModeArgument {
    const std::string *text; // null for none
};

class ArchParseContext {
public:
    ArchParseContext(ArchitectureFile &file, bool xmlTexts);
    ArchParseContext(const ArchParseContext &) = delete;
    ArchParseContext &operator=(const ArchParseContext &) = delete;

    // Parses the whole text into the container; throws orvane::ToolError on any error. When
    // `extent` says the text is the first lines of a longer input, false, with nothing
    // reported, where the parse needed the text past them.
    bool run(const std::string &text, orvane::InputExtent extent = {});

    // --- scanner side
    void *scanner = nullptr; // the running scanner, set for the time of run()
    int line = 1;
    std::string tokenText; // the last token as it stands in the file
    // The text being scanned (see common/scan_text.h), set for the time of run().
    orvane::ScanText *scanned = nullptr;
    // The original bytes of the scanner's `text`.
    std::string original(const char *text, std::size_t length) const {
        return scanned ? scanned->original(text, length) : std::string(text, length);
    }
    const std::string *tokenValue = nullptr; // value of NAME, BINARY, STRING
    int tokenNumber = 0;                     // value of NUMBER
    const std::string *keep(std::string text);
    // Whether quoted texts must be writable into an XML document (ordo-qln's rule).
    bool xmlTexts = false;
    // Keeps a quoted text as the token's value; false after the report when the XML rule
    // holds and the text has a byte that no XML document may carry.
    bool acceptString(std::string text);

    // --- parser side
    int section = kSectionStorage;
    std::string behaviorName;

    // Ends the parse with the syntax report for `message`; always returns false.
    bool reportSyntaxError(const std::string &message);
    // Ends the parse with the given lines; always returns false.
    bool fail(int status, std::string message);
    bool failed() const { return hasFailure; }
    // The report for loop_start and the set functions; always returns false.
    bool unknownFunction();
    // A BINARY in a test must read 0 or 1, one as a primary 0; false after the report.
    bool checkBit(const std::string &binary);
    bool checkZero(const std::string &binary);
    // Under the XML rule the void text must be a boolean of the schema: true, false, 1 or 0
    // between optional blanks; false after the report.
    bool checkVoidText(const std::string &text);
    std::string baseTypeName(int code) const;

    ArchitectureFile &file;

    template <class T> std::vector<T> *newList() { return &lists<T>().emplace_back(); }

    // Builders of the sections before the behaviours.
    void buildRegisterFileEntry(const std::string &name, const std::string &registerClass,
                                const std::string &resource, int number, int width, int usage,
                                const std::string &location, const std::string &binary);
    void buildRegister(const std::string &name, const std::vector<std::string> &resources,
                       int width, int usage, const std::string &location);
    void buildMemory(const std::string &name, const std::string &resource, int width, int access,
                     int usage);
    BitField *buildBitField(int kind, int valueKind, const std::string &value, BitRange width,
                            int mode, ModeArgument modeArgument, int element,
                            ModeArgument elementArgument);
    void buildInstructionType(const std::string &name, const std::vector<BitField *> &fields);
    bool buildInstruction(const std::string &name, const std::string &typeName,
                          const std::string &voidText, const std::vector<std::string> &values,
                          const std::vector<std::string> &formatItems, int formatLine);
    // One data type per name, all with the entry's two numbers.
    void buildDataTypes(std::initializer_list<const char *> names, BitRange numbers);
    void buildDataStructure(const std::string &name, const std::vector<StructureMember *> &members);
    StructureMember *buildStructureMember(const std::string &name, const std::string &type);
    void buildDataTypeMacro(const std::string &name, int sign, const std::vector<int> &types);
    void buildCkfOperand(const std::string &name, const std::string &type, int width);
    bool buildCkf(const std::string &name, const std::string &instructionName);

    // Builders of the behaviour section.
    Operand *buildOperand(const std::string &name, int usage, const std::string &registerClass,
                          const std::string &dataType);
    void beginBehaviorBody(const std::vector<Operand *> &operands);
    // The operand of that name in the entry being read, or null after the report.
    Operand *findOperand(const std::string &name);
    ExpVar *buildExpVar(const std::string &name);
    ExpConst *buildExpConst(int value);
    ExpOpe *buildExpOpe(int code, Exp *operand);
    ExpOpe *buildExpOpe(int code, Exp *left, Exp *right);
    ExpOpe *buildExpOpe(int code, const std::vector<Exp *> &operands);
    ExpOpe *bitRange(Exp *exp, int msb, int lsb);
    ExpOpe *bitSelect(Exp *exp, int bit);
    ExpFunc *buildBuiltinFunc(int function, const std::vector<Exp *> &arguments);
    ExpFunc *buildCkfCall(const std::string &name, const std::vector<Exp *> &arguments);
    ExpStmt *buildExpStmt(Exp *exp, const std::vector<std::string> &names);
    IfStmt *buildIfStmt(Exp *condition, const std::vector<Stmt *> &thenStatements,
                        const std::vector<Stmt *> &elseStatements);
    bool buildBehavior(const std::string &name, const std::vector<Stmt *> &statements);

private:
    template <class T> std::deque<std::vector<T>> &lists();

    bool hasFailure = false;
    int failureStatus = 0;
    std::string failureMessage;
    std::deque<std::string> texts;
    std::deque<std::vector<std::string>> stringLists;
    std::deque<std::vector<int>> intLists;
    std::deque<std::vector<BitField *>> fieldLists;
    std::deque<std::vector<StructureMember *>> memberLists;
    std::deque<std::vector<Operand *>> operandLists;
    std::deque<std::vector<Stmt *>> stmtLists;
    std::deque<std::vector<Exp *>> expLists;

    std::unordered_map<std::string, InstructionType *> typeByName;
    std::unordered_map<std::string, Instruction *> instructionByName;
    std::unordered_map<std::string, Ckf *> ckfByName;
    std::vector<CkfOperand *> pendingInputs;
    std::vector<CkfOperand *> pendingOutputs;
    std::vector<Operand *> entryOperands;
    std::unordered_map<std::string, Operand *> operandByName;
};

template <> inline std::deque<std::vector<std::string>> &ArchParseContext::lists() {
    return stringLists;
}
template <> inline std::deque<std::vector<int>> &ArchParseContext::lists() { return intLists; }
template <> inline std::deque<std::vector<BitField *>> &ArchParseContext::lists() {
    return fieldLists;
}
template <> inline std::deque<std::vector<StructureMember *>> &ArchParseContext::lists() {
    return memberLists;
}
template <> inline std::deque<std::vector<Operand *>> &ArchParseContext::lists() {
    return operandLists;
}
template <> inline std::deque<std::vector<Stmt *>> &ArchParseContext::lists() { return stmtLists; }
template <> inline std::deque<std::vector<Exp *>> &ArchParseContext::lists() { return expLists; }

// The opening of a report on the file: "An error is occured ", where (the section, or the
// behaviour of that instruction), and an empty line.
std::string reportHeading(int section, const std::string &behaviorName = "");

// Reads a decimal number as the file's numbers are read: leading blanks and a sign allowed,
// digits up to the first other character, 0 without digits; saturates at the int range.
int readDecimal(const std::string &text);

// The next token of the scanner (defined with the scanner).
int nextArchToken(ArchParseContext &context);

} // namespace ordo

#endif
