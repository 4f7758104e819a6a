/*
 * Runs the generated scanner and parser over an architecture file and builds the model from what
 * they recognize. The build methods create their objects through the ArchitectureFile; some also
 * index them by name, so that later sections can refer to earlier ones: types before instructions,
 * instructions before compiler-known functions and behaviours. Problems in the input are recorded
 * by fail and signalled by a false or null result, and run turns the recorded one into an
 * exception once the parser has returned. The section, line and token text kept in the context
 * shape each syntax report.
 */
#include "converter/archlang/ArchParseContext.h"

#include "ArchGrammar.hpp"
#include "ArchScanner.hpp"
#include "common/flex_scanner.h"
#include "common/xml_escape.h"
#include "converter/archlang/ArchKeywords.h"
#include "converter/archlang/BuilderMemoryFailure.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace ordo {

namespace {

// Null means that the section has no fixed heading. The behaviour section is absent because its
// heading includes a name, which reportHeading adds itself.
const char *sectionHeading(int section) {
    switch (section) {
    case kSectionStorage:
        return "at \"Storage Spec.\".";
    case kSectionInstructionType:
        return "at \"Instruction Type Definition\".";
    case kSectionInstruction:
        return "at \"Instruction Definition\".";
    case kSectionDataType:
        return "at \"C Data type Definition\".";
    case kSectionStructure:
        return "at \"C Structure Definition\".";
    case kSectionMacro:
        return "at \"Type Macro Definition\".";
    case kSectionCkf:
        return "at \"Compiler Known Function Declaration\".";
    default:
        return nullptr;
    }
}

// The builders' lines for memory they cannot have.
constexpr const char *kBuildStorage = "Fatal Error: BuildStorage";
constexpr const char *kBuildInstructionType = "Fatal Error: BuildInstructionType";
constexpr const char *kBuildBitField = "Fatal Error: BuildBitField";
constexpr const char *kBuildInstruction = "Fatal Error: BuildInstruction";
constexpr const char *kBuildDataType = "Fatal Error: BuildDataType";
constexpr const char *kBuildDataStructure = "Fatal Error: BuildDataStructure";
constexpr const char *kBuildStructureMember = "Fatal Error: BuildStructureMember";
constexpr const char *kBuildCkf = "Fatal Error: BuildCkf";
// Stands for the operands of a behaviour; an operand of a compiler-known function is reported with
// the BuildCkf line instead.
constexpr const char *kBuildOperand = "Fatal Error: BuildOperand";
constexpr const char *kBuildExpVar = "Fatal Error: BuildExpVar";
constexpr const char *kBuildExpConst = "Fatal Error: BuildExpConst";
constexpr const char *kBuildExpOpe = "Fatal Error: BuildExpOpe";
constexpr const char *kBuildExpFunc = "Fatal Error: BuildExpFunc";
constexpr const char *kBuildExpStmt = "Fatal Error: BuildExpStmt";
constexpr const char *kBuildBehavior = "Fatal Error: BuildBehavior";

// A builder's body: memory it cannot have ends the parse with the builder's line. A builder
// that calls another one keeps the line of the one that failed.
template <class Body> auto asBuilder(const char *builderLine, Body body) -> decltype(body()) {
    // When bitRange runs out of memory while building a constant, the inner buildExpConst has
    // already put its own line on the failure. The first handler passes that on, so the report
    // says BuildExpConst and not BuildExpOpe. Exceptions of other types go through untouched.
    try {
        return body();
    } catch (const BuilderMemoryFailure &) {
        throw;
    } catch (const std::bad_alloc &) {
        throw BuilderMemoryFailure(builderLine);
    }
}

// baseTypeName uses its code as the index, 0 for "char" up to 8 for "quad", so the order of the
// names is part of the contract with the callers.
const char *const kBaseTypeNames[] = {"char",  "short", "short2", "int", "long",
                                      "long2", "float", "double", "quad"};

} // namespace

// Skips leading white space, takes one optional sign and stops at the first character that is no
// digit: " -12x" gives -12, and a text without digits gives 0. Values beyond the range of int are
// held at its limits.
int readDecimal(const std::string &text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > INT_MAX) {
            // A positive number can stop here with INT_MAX. A negative one is pinned one above
            // INT_MAX, the magnitude of INT_MIN, and reads on; pinning it at every further digit
            // keeps the long long from overflowing.
            value = INT_MAX + 1LL;
            if (!negative)
                return INT_MAX;
        }
    }
    // The pinned value is turned into INT_MIN directly, because its magnitude does not fit an int.
    // For -2147483648 this is also the exact result.
    if (negative)
        return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return static_cast<int>(value);
}

// The target is kept by reference and filled during run, so it must outlive this context.
ArchParseContext::ArchParseContext(ArchitectureFile &target, bool xmlRule)
    : xmlTexts(xmlRule), file(target) {}

// Returns false when the extent finds that the parse does not decide the outcome; a failure
// recorded on the way is then not thrown. Otherwise it returns true for a complete parse and
// throws for a failed one.
bool ArchParseContext::run(const std::string &text, orvane::InputExtent extent) {
    using Scanner = orvane::FlexScanner<ArchParseContext, archlex_init_extra, archlex_destroy>;
    // One buffer for the whole text, its NUL bytes scanned through a stand-in (see
    // common/scan_text.h).
    orvane::ScanText scannedText(text.data(), text.size());
    // Declared after the text buffer so that it is destroyed before it: flex scans the buffer in
    // place and does not copy it.
    Scanner owner(this);
    arch_scan_buffer(scannedText.data(), scannedText.size(), owner.get());
    // Both pointers refer to locals of this function, so they are set just for the parse and
    // cleared as soon as it is over.
    scanned = &scannedText;
    scanner = owner.get();
    int result = 0;
    const bool decided = extent.parseDecides(scannedText, [&] { result = archparse(*this); });
    scanner = nullptr;
    scanned = nullptr;
    if (!decided)
        return false;
    // A recorded failure goes first because it carries the specific message. The generic text
    // below is left for a parser that gave up without recording anything.
    if (hasFailure)
        throw orvane::ToolError(failureMessage, failureStatus);
    if (result != 0)
        throw orvane::ToolError("parser failed\n", 255);
    return true;
}

// The returned pointer is held as a token value while more texts are added. The container must
// therefore keep its elements in place as it grows, as a deque does; a vector would leave earlier
// pointers dangling.
const std::string *ArchParseContext::keep(std::string text) {
    return &texts.emplace_back(std::move(text));
}

// Under the XML rule a string with a byte that XML does not allow is refused here, where the line
// is still known. The token value changes only when the string is accepted.
bool ArchParseContext::acceptString(std::string text) {
    if (xmlTexts) {
        const std::size_t bad = orvane::firstNonXmlByte(text);
        if (bad != std::string::npos)
            return reportSyntaxError(orvane::format("invalid byte \\x%02x in a string",
                                                    static_cast<unsigned char>(text[bad])));
    }
    tokenValue = keep(std::move(text));
    return true;
}

// Accepts the four spellings of an XML Schema boolean, with blanks around them allowed, so " true"
// passes and "True" does not. Without the XML rule any text passes.
bool ArchParseContext::checkVoidText(const std::string &text) {
    if (!xmlTexts)
        return true;
    const char *const blanks = " \t\r";
    const std::size_t begin = text.find_first_not_of(blanks);
    const std::size_t end = text.find_last_not_of(blanks);
    // A text of nothing but blanks gives npos for both ends. It becomes the empty word, which
    // matches none of the four and is refused.
    const std::string word =
        begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
    return word == "true" || word == "false" || word == "1" || word == "0" ||
           reportSyntaxError("Illegal void value: " + orvane::printableExcerpt(text));
}

// The first failure wins, because later ones are often just its consequences. The constant false
// lets callers record a failure and leave in one return statement.
bool ArchParseContext::fail(int status, std::string message) {
    if (!hasFailure) {
        hasFailure = true;
        failureStatus = status;
        failureMessage = std::move(message);
    }
    return false;
}

// Also used by checks that run after parsing, which is why the section is a parameter and not read
// from a context. With a heading the text ends in an empty line; without one it is only the
// opening words and a newline.
std::string reportHeading(int section, const std::string &behaviorName) {
    std::string report = "An error is occured ";
    if (section == kSectionBehavior)
        report +=
            "at \"Behavior Description\": " + orvane::printableExcerpt(behaviorName) + ".\n\n";
    else if (const char *heading = sectionHeading(section))
        report += std::string(heading) + "\n\n";
    else
        report += "\n";
    return report;
}

bool ArchParseContext::reportSyntaxError(const std::string &message) {
    std::string report = reportHeading(section, behaviorName);
    // The token can be quoted as it stands, since it equals one of the known spellings.
    if (isMisplacedSpelling(tokenText))
        report += "\"" + tokenText + "\" is misplaced.\n";
    report += message + "\n";
    report += "line " + std::to_string(line) + " : " + orvane::printableExcerpt(tokenText) + "\n";
    return fail(255, std::move(report));
}

// Gives neither a section heading nor a line, unlike a report from reportSyntaxError.
bool ArchParseContext::unknownFunction() {
    return fail(255, "Unknown function is used in behavior section.\n");
}

// The text is read as a decimal number, not as a binary one: "01" gives 1 and passes, "10" gives
// ten and is refused.
bool ArchParseContext::checkBit(const std::string &binary) {
    const int value = readDecimal(binary);
    return value == 0 || value == 1 || reportSyntaxError("Illegal number");
}

// Any text that reads as zero passes, "000" as well as "0".
bool ArchParseContext::checkZero(const std::string &binary) {
    return readDecimal(binary) == 0 ||
           reportSyntaxError("Cannot use bitvector in behavior description.");
}

// The code is not checked against the table, so callers must pass 0 to 8.
std::string ArchParseContext::baseTypeName(int code) const { return kBaseTypeNames[code]; }

// ---- storage

void ArchParseContext::buildRegisterFileEntry(const std::string &name,
                                              const std::string &registerClass,
                                              const std::string &resource, int number, int width,
                                              int usage, const std::string &location,
                                              const std::string &binary) {
    // Of the storage builders, only this one sets a register class name, which is what
    // QlnDescVisitor::writeRegisterNumber looks for before it gives a storage a debugger number.
    asBuilder(kBuildStorage, [&] {
        auto *storage = file.create<Storage>();
        storage->setName(name);
        storage->setRegisterClass(registerClass);
        storage->setRegisterClassName(registerClass);
        storage->setResources({resource});
        storage->setNumber(number);
        storage->setWidth(width);
        storage->setUsage(usage);
        storage->setLocations({location});
        storage->setBinary(binary);
        file.appendStorage(storage);
    });
}

void ArchParseContext::buildRegister(const std::string &name,
                                     const std::vector<std::string> &resourcesLastFirst, int width,
                                     int usage, const std::string &location) {
    asBuilder(kBuildStorage, [&] {
        auto *storage = file.create<Storage>();
        storage->setName(name);
        // The parser collects the resources with the last one first; copying from the back
        // restores the order of the file.
        storage->setResources(
            std::vector<std::string>(resourcesLastFirst.rbegin(), resourcesLastFirst.rend()));
        storage->setWidth(width);
        storage->setUsage(usage);
        storage->setLocations({location});
        file.appendStorage(storage);
    });
}

void ArchParseContext::buildMemory(const std::string &name, const std::string &resource, int width,
                                   int access, int usage) {
    asBuilder(kBuildStorage, [&] {
        auto *storage = file.create<Storage>();
        storage->setName(name);
        storage->setResources({resource});
        storage->setWidth(width);
        storage->setUsage(usage);
        // The access value is set for memories alone; the two register builders take none.
        storage->setAccess(access);
        file.appendStorage(storage);
    });
}

// ---- instruction types and instructions

BitField *ArchParseContext::buildBitField(int kind, int valueKind, const std::string &value,
                                          BitRange width, int mode, ModeArgument modeArgument,
                                          int element, ModeArgument elementArgument) {
    return asBuilder(kBuildBitField, [&]() -> BitField * {
        auto *field = file.create<BitField>();
        // A field called "const", a reserved word in C and C++, is stored as "const__", and a
        // lookup by name has to use that form.
        field->setName(value == "const" ? std::string("const__") : value);
        field->setKind(kind);
        field->setValueAttribute(valueKind);
        field->setHighBit(width.high);
        field->setLowBit(width.low);
        field->setAddressingMode(mode);
        // A missing mode argument is stored as the word "none", while a missing element argument
        // further down becomes an empty string. Readers of the model must test for the right one.
        field->setModeArgument(modeArgument.text ? *modeArgument.text : std::string("none"));
        field->setElement(element);
        field->setElementArgument(elementArgument.text ? *elementArgument.text : std::string());
        // The scanner's line at this moment is kept for checks that run on the finished model,
        // such as requirePlacedFields.
        field->setLine(line);
        return field;
    });
}

void ArchParseContext::buildInstructionType(const std::string &name,
                                            const std::vector<BitField *> &fields) {
    asBuilder(kBuildInstructionType, [&] {
        auto *type = file.create<InstructionType>();
        type->setName(name);
        type->setBitFields(fields);
        file.appendInstructionType(type);
        // Makes the type available to the instructions that follow. With unique keys, emplace
        // leaves an existing entry alone, so a repeated name would still lead to the first type.
        typeByName.emplace(name, type);
    });
}

bool ArchParseContext::buildInstruction(const std::string &name, const std::string &typeName,
                                        const std::string &voidText,
                                        const std::vector<std::string> &valuesLastFirst,
                                        const std::vector<std::string> &formatItems,
                                        int formatLine) {
    return asBuilder(kBuildInstruction, [&]() -> bool {
        // The type has to be declared before the instruction. The lookup comes before create, so
        // an unknown type adds nothing to the file.
        auto found = typeByName.find(typeName);
        if (found == typeByName.end())
            return fail(255, "Fatal Error: BuildInstruction\nIllegal Instruction type: " +
                                 orvane::printableExcerpt(typeName) + "\n");
        InstructionType *type = found->second;
        auto *instruction = file.create<Instruction>();
        instruction->setName(name);
        instruction->setType(type);
        instruction->setVoidText(voidText);
        instruction->setFormatItems(formatItems);
        instruction->setFormatLine(formatLine);
        const std::vector<BitField *> &fields = type->getBitFields();
        // Fields are in file order, but the values come last first. With values c, b, a the first
        // field takes index 2, which is a, and the second takes b. With fewer values than fields,
        // the remaining fields get none, and QlnDescVisitor::Visitinstruction throws on such a
        // field. Surplus values are dropped.
        const std::size_t paired = std::min(fields.size(), valuesLastFirst.size());
        for (std::size_t i = 0; i < paired; ++i)
            instruction->addFieldValue(fields[i], valuesLastFirst[valuesLastFirst.size() - 1 - i]);
        file.appendInstruction(instruction);
        // buildCkf and buildBehavior find the instruction through this index.
        instructionByName.emplace(name, instruction);
        return true;
    });
}

// ---- C data types, structures, macros, compiler-known functions

void ArchParseContext::buildDataTypes(std::initializer_list<const char *> names, BitRange numbers) {
    asBuilder(kBuildDataType, [&] {
        // Every name in the list gets a type of its own with the same numbers. BitRange serves
        // here merely as a pair: its high part is the first number and its low part the size.
        for (const char *name : names) {
            auto *type = file.create<DataType>();
            type->setName(name);
            type->setFirstNumber(numbers.high);
            type->setSize(numbers.low);
            file.appendDataType(type);
        }
    });
}

void ArchParseContext::buildDataStructure(const std::string &name,
                                          const std::vector<StructureMember *> &membersLastFirst) {
    asBuilder(kBuildDataStructure, [&] {
        auto *structure = file.create<DataStructure>();
        structure->setName(name);
        // Members arrive last first, so they are reversed into declaration order.
        structure->setMembers(
            std::vector<StructureMember *>(membersLastFirst.rbegin(), membersLastFirst.rend()));
        file.appendDataStructure(structure);
    });
}

StructureMember *ArchParseContext::buildStructureMember(const std::string &name,
                                                        const std::string &type) {
    return asBuilder(kBuildStructureMember, [&]() -> StructureMember * {
        auto *member = file.create<StructureMember>();
        member->setName(name);
        member->setType(type);
        return member;
    });
}

void ArchParseContext::buildDataTypeMacro(const std::string &name, int sign,
                                          const std::vector<int> &typesLastFirst) {
    // No asBuilder surrounds this body, so a std::bad_alloc leaves it without a builder line.
    auto *macro = file.create<DataTypeMacro>();
    macro->setName(name);
    macro->setSign(sign);
    macro->setTypes(std::vector<int>(typesLastFirst.rbegin(), typesLastFirst.rend()));
    file.appendDataTypeMacro(macro);
}

void ArchParseContext::buildCkfOperand(const std::string &name, const std::string &type,
                                       int width) {
    // The current section picks the list: input operands go to one, and those of any other section
    // to the outputs. They wait there until buildCkf collects them, so the section must be
    // switched before the first output operand.
    asBuilder(kBuildCkf, [&] {
        auto *operand = file.create<CkfOperand>();
        operand->setName(name);
        operand->setType(type);
        operand->setWidth(width);
        (section == kSectionCkfInput ? pendingInputs : pendingOutputs).push_back(operand);
    });
}

bool ArchParseContext::buildCkf(const std::string &name, const std::string &instructionName) {
    return asBuilder(kBuildCkf, [&]() -> bool {
        // The instruction must already be defined. The function name appears in the message only
        // to help find the declaration.
        auto found = instructionByName.find(instructionName);
        if (found == instructionByName.end())
            return fail(255, "Fatal Error: BuildCkf \"" + orvane::printableExcerpt(name) +
                                 "\"\n\"" + orvane::printableExcerpt(instructionName) +
                                 "\" instruction not found \n");
        auto *ckf = file.create<Ckf>();
        ckf->setName(name);
        ckf->setInstruction(found->second);
        ckf->setInputs(pendingInputs);
        ckf->setOutputs(pendingOutputs);
        // Emptied so that the next function does not inherit these operands; the copies handed to
        // ckf above have to be made first.
        pendingInputs.clear();
        pendingOutputs.clear();
        file.appendCkf(ckf);
        // buildCkfCall resolves calls in behaviours through this index.
        ckfByName.emplace(name, ckf);
        return true;
    });
}

// ---- behaviours

Operand *ArchParseContext::buildOperand(const std::string &name, int usage,
                                        const std::string &registerClass,
                                        const std::string &dataType) {
    // The new operand cannot be found by name yet; beginBehaviorBody makes the whole list known at
    // once.
    return asBuilder(kBuildOperand, [&]() -> Operand * {
        auto *operand = file.create<Operand>();
        operand->setName(name);
        operand->setUsage(usage);
        operand->setRegisterClass(registerClass);
        operand->setDataType(dataType);
        return operand;
    });
}

void ArchParseContext::beginBehaviorBody(const std::vector<Operand *> &operands) {
    // Called before the statements of a behaviour are built: findOperand needs the index, and
    // buildBehavior later stores the list. Clearing the index keeps names of an earlier behaviour
    // from being found.
    entryOperands = operands;
    operandByName.clear();
    // The list is last-written first, and the first match counts.
    for (Operand *operand : operands)
        operandByName.emplace(operand->getName(), operand);
}

// Null tells the caller that a syntax error has been recorded, so no second report is needed.
Operand *ArchParseContext::findOperand(const std::string &name) {
    auto found = operandByName.find(name);
    if (found != operandByName.end())
        return found->second;
    reportSyntaxError("The identifier " + orvane::printableExcerpt(name) + " does not exist.");
    return nullptr;
}

ExpVar *ArchParseContext::buildExpVar(const std::string &name) {
    return asBuilder(kBuildExpVar, [&]() -> ExpVar * {
        // Resolved before the node is created: an unknown name returns null and leaves no
        // half-filled variable in the file.
        Operand *operand = findOperand(name);
        if (!operand)
            return nullptr;
        auto *var = file.create<ExpVar>();
        var->setName(name);
        var->setOperand(operand);
        return var;
    });
}

ExpConst *ArchParseContext::buildExpConst(int value) {
    return asBuilder(kBuildExpConst, [&]() -> ExpConst * {
        auto *constant = file.create<ExpConst>();
        constant->setValue(value);
        return constant;
    });
}

ExpOpe *ArchParseContext::buildExpOpe(int code, Exp *operand) {
    // The outer asBuilder is needed although the called overload has one, because allocating the
    // vector here can fail as well.
    return asBuilder(kBuildExpOpe,
                     [&]() -> ExpOpe * { return buildExpOpe(code, std::vector<Exp *>{operand}); });
}

ExpOpe *ArchParseContext::buildExpOpe(int code, Exp *left, Exp *right) {
    return asBuilder(kBuildExpOpe, [&]() -> ExpOpe * {
        return buildExpOpe(code, std::vector<Exp *>{left, right});
    });
}

ExpOpe *ArchParseContext::buildExpOpe(int code, const std::vector<Exp *> &operands) {
    // The other two overloads end here, so this is the one place where an operator node is made.
    // The order of the operands is kept as given.
    return asBuilder(kBuildExpOpe, [&]() -> ExpOpe * {
        auto *ope = file.create<ExpOpe>();
        ope->setOperatorCode(code);
        ope->setOperands(operands);
        return ope;
    });
}

ExpOpe *ArchParseContext::bitRange(Exp *exp, int msb, int lsb) {
    return asBuilder(kBuildExpOpe, [&]() -> ExpOpe * {
        // Bits 7 to 4 of an expression become an operator with three operands: the expression, the
        // constant 7 and the constant 4. Readers of the tree depend on this order.
        return buildExpOpe(kOpBitRange, {exp, buildExpConst(msb), buildExpConst(lsb)});
    });
}

ExpOpe *ArchParseContext::bitSelect(Exp *exp, int bit) {
    return asBuilder(kBuildExpOpe, [&]() -> ExpOpe * {
        // Like bitRange, but with a single constant after the expression.
        return buildExpOpe(kOpBitSelect, exp, buildExpConst(bit));
    });
}

ExpFunc *ArchParseContext::buildBuiltinFunc(int function, const std::vector<Exp *> &arguments) {
    return asBuilder(kBuildExpFunc, [&]() -> ExpFunc * {
        // The function number is the index into the names, so it must lie between 0 and 3 and
        // match their order. Calls of compiler-known functions do not pass through here but
        // through buildCkfCall.
        static const char *const kNames[] = {"", "Next", "Sign_extended", "Compare"};
        auto *func = file.create<ExpFunc>();
        func->setName(kNames[function]);
        func->setFunction(function);
        func->setArguments(arguments);
        return func;
    });
}

ExpFunc *ArchParseContext::buildCkfCall(const std::string &name,
                                        const std::vector<Exp *> &arguments) {
    return asBuilder(kBuildExpFunc, [&]() -> ExpFunc * {
        // A function can be called in a behaviour only after its prototype has been read. An
        // unknown name is recorded as a failure and gives null.
        auto found = ckfByName.find(name);
        if (found == ckfByName.end()) {
            fail(255, "Unknown CKF is used in behavior section.\n" +
                          orvane::printableExcerpt(name) + "\n");
            return nullptr;
        }
        auto *func = file.create<ExpFunc>();
        func->setName(name);
        // The node links to the declared function itself, so its instruction and operands can be
        // reached without another search by name.
        func->setCkf(found->second);
        func->setFunction(kFuncCkf);
        func->setArguments(arguments);
        return func;
    });
}

ExpStmt *ArchParseContext::buildExpStmt(Exp *exp, const std::vector<std::string> &names) {
    return asBuilder(kBuildExpStmt, [&]() -> ExpStmt * {
        auto *stmt = file.create<ExpStmt>();
        stmt->setExp(exp);
        stmt->setNames(names);
        return stmt;
    });
}

IfStmt *ArchParseContext::buildIfStmt(Exp *condition, const std::vector<Stmt *> &thenStatements,
                                      const std::vector<Stmt *> &elseStatements) {
    // A memory failure is reported with the BuildExpStmt line; if statements have no line of their
    // own.
    return asBuilder(kBuildExpStmt, [&]() -> IfStmt * {
        auto *stmt = file.create<IfStmt>();
        stmt->setCondition(condition);
        stmt->setThenStatements(thenStatements);
        stmt->setElseStatements(elseStatements);
        return stmt;
    });
}

bool ArchParseContext::buildBehavior(const std::string &name,
                                     const std::vector<Stmt *> &statements) {
    return asBuilder(kBuildBehavior, [&]() -> bool {
        // The name is that of an instruction, and the behaviour is attached to it instead of being
        // appended to a list of the file.
        auto found = instructionByName.find(name);
        if (found == instructionByName.end())
            return fail(255, "Fatal Error: BuildBehavior\nIllegal Instruction name : " +
                                 orvane::printableExcerpt(name) + "\n");
        auto *behavior = file.create<Behavior>();
        behavior->setOperands(entryOperands);
        behavior->setStatements(statements);
        found->second->setBehavior(behavior);
        // Ends what beginBehaviorBody started. The operands have been handed to the behaviour by
        // now, and clearing both members keeps them out of the next one.
        entryOperands.clear();
        operandByName.clear();
        return true;
    });
}

} // namespace ordo
