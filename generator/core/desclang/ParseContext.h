// The state of one parse of a processor description: the scanner, the texts of the tokens and
// the context that the grammar actions share, with the actions themselves. The grammar calls
// one action per construct; an action returns 0, or the error code it raised (errorCode,
// errorLine and the error arguments are then set and the parse ends).
#ifndef PLG_DESCLANG_PARSECONTEXT_H
#define PLG_DESCLANG_PARSECONTEXT_H

#include "generator/core/DescriptionTables.h"
#include "generator/core/Diagnostics.h"
#include "generator/core/Expression.h"
#include "generator/core/ModelDatabase.h"
#include "generator/core/String.h"

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Plg {

// Longest text token, in characters (the scanner's shared text buffer holds 512 bytes).
constexpr int kTokenTextMax = 511;

// A binary literal as the scanner read it: its digits and whether it was a quoted string.
struct LiteralValue {
    const char *bits;
    int isString; // 1 for a quoted binary string (a vector), 0 for '0' or '1'
};

class ParseContext {
public:
    // Warnings of the parse go to `diagnostics`.
    ParseContext(ModelDatabase &db, Diagnostics &diagnostics, const char *text, std::size_t length);
    ~ParseContext();
    ParseContext(const ParseContext &) = delete;
    ParseContext &operator=(const ParseContext &) = delete;

    // ---- scanner interface ----
    // Keeps a copy of a token text for the parse and returns it.
    const char *keepText(const char *text, std::size_t length);
    void setTokenText(const char *text, std::size_t length);
    const std::string &tokenText() const { return tokenText_; }
    void *scanner() { return scanner_; }
    // The value of the token just read: the number, or the kept text of a text token.
    int tokenNumber = 0;
    const char *tokenValue = "";

    // Raises `code` at the current line: errorLine, errorCode; returns code.
    int raise(int code);
    // The same after setting error arguments 0, 1, ... to `arguments` in order.
    int raise(int code, std::initializer_list<String> arguments);
    // The syntax-error handler of the parser.
    void reportParseError(const char *message);

    // ---- description, stages ----
    int actDescriptionName(const char *name);
    int actNumStages(int count);
    int actStageName(const char *name);
    int actStageDecl(const char *name, int kinds);
    int actStageSection();

    // ---- resources ----
    int actResourceDecl(const char *name, int usage, const char *model, const char *simLevel,
                        const char *simParameter, const char *synLevel, const char *synParameter);
    int actResourceSection();

    // ---- instruction types ----
    int actTypeName(const char *name);
    int actField(int fieldType, int msb, int lsb, const char *name, const LiteralValue *value);
    int actFieldListAppend();
    int actInstrTypeDecl(const char *name);

    // ---- processor ports ----
    int actTopModule(const char *name);
    int actClockOrResetPort(const char *name, int attribute);
    int actPortOpen(const char *name);
    int actConnectionTarget(const char *resource, const char *port);
    int actPortDecl(const char *name, bool ranged, int msb, int lsb, int direction,
                    const char *resource, const char *port);

    // ---- interrupts ----
    int actInterruptName(const char *name);
    int actActiveValue(const char *bit, bool &value);
    int actCauseCondition(const char *port);
    int actNoMask();
    int actMaskCondition(const char *resource, int bitPosition, bool activeValue);
    int actInterruptDecl(int type, const char *name, const char *causePort, bool activeValue,
                         int causeType);
    int actHandlerHead(const char *name);
    int actHandlerWires(bool hasWires);
    int actHandlerEnd();
    int actHandlerList();

    // ---- instructions ----
    int actInstructionKeyword();
    int actInstrName(const char *name);
    int actInstrTypeRef(const char *name);
    int actOpcodeAssignment(int fieldType, const char *field, const LiteralValue &value);
    int actOpcodePartEnd();
    int actAfterOpcodePart();
    int actGlobalWires();
    int actStageNumber(int n);
    int actStageBlockOpen();
    int actLocalWires(bool hasWires);
    int actInstructionBodyEnd();
    int actInstructionDecl(const char *name, const char *type);

    // ---- wires, statements and expressions ----
    int actFirstWire();
    int actWireDecl(const char *name, bool ranged, int msb, int lsb);
    void setTargets(const char *first);
    void addTarget(const char *name);
    void clearTargets();
    // Operands of a concatenation and call arguments are read (looked up and tested) as they
    // are listed.
    int startOperandList(const char *first);
    int addOperand(const char *name);
    void startArguments();
    int addArgument(const char *name);
    int actOperand(const char *a);
    int actBitAnd(const char *a, const char *b);
    int actBitOr(const char *a, const char *b);
    int actBitNot(const char *a);
    int actCompare(bool equal, const char *a, const LiteralValue &literal);
    int actConcat();
    int actBitSelect(const char *a, int index);
    int actPartSelect(const char *a, int upper, int lower);
    int actLiteral(const LiteralValue &literal);
    int actFunctionCall(const char *resource, const char *function);
    int actAssignment(bool isCall);
    int actConditionalCall(const char *condition);
    int actAlternative(const char *condition, const char *a, const char *b);
    int actSavedPc();
    int actDSOffset();
    int actThrow(const char *interrupt, const char *condition);
    void warnUnusedVariables();

private:
    // The relative line of statement messages, as text.
    String relativeLine() const;
    // Arguments N, S and L of the statement messages.
    void setBlockArguments();
    void makeWorkTables(int stageCount);
    void freeWorkTables();
    int readResourceModel(const char *name, ResourceInfo &info);
    int checkMask(const ResourceInfo &resource, int bitPosition);

    // Behaviour statements and expressions.
    VariableInfo *findWire(const String &name);
    int raiseWire(int code, const String &wire);
    int raiseOperand();
    int readWire(const String &name, VariableInfo *&wire);
    int readCondition(const String &name);
    int lookUpPair(const String &a, const String &b, VariableInfo *&wa, VariableInfo *&wb);
    int singleTarget(VariableInfo *&target);
    void assignWire(VariableInfo &wire, std::unique_ptr<ExpBase> expression);
    int callAssignment();
    int savedPcType(Type &type);
    void warnWireTable(VariableTable &table, const String &where);

    ModelDatabase &db_;
    Diagnostics &diagnostics_;
    void *scanner_ = nullptr;
    std::deque<std::string> texts_;
    std::string tokenText_;

public:
    // ---- the shared parse context ----
    int currentStage = 1;
    int blockStartLine = 0;
    bool inGlobalPart = false;
    String currentInstrName;
    String currentInterruptName;
    String currentTypeName;
    String currentPortName;
    // 1-based flags are sized one larger so that index n is valid for n = 1..count.
    std::vector<char> fieldBitUsed;
    bool fieldBitUsedMade = false;
    bool typeHasOpcode = false;
    std::vector<char> stageSeen;
    VariableTable globalWires;
    std::vector<VariableTable> stageWires;
    std::vector<FuncExecList> stageExecs;
    std::unique_ptr<InstrVariableTable> workVariables;
    String callResource;
    String callFunction;
    List<String> callArguments;
    String callCondition;
    std::unique_ptr<ExpBase> currentExpression;

    // Work values of the constructs being read.
    FieldList typeFields;
    std::unordered_set<std::string> typeFieldNames;
    FieldInfo lastField;
    OpcodeTable opcodeTable;
    bool opcodeTableMade = false;
    std::unique_ptr<InstrBehavior> pendingInstruction;
    MaskCondition mask;
    // The internal interrupt of the decode_error kind, once one is declared.
    String decodeErrorInterrupt;
    List<String> targets;
    List<String> concatOperands;
};

// True when each argument wire, paired in order with a port name of the function (up to the end
// of the shorter list), exists in `stage`, names a port of `ports` and fits that port's type.
// A wire of the wrong type is left in error argument 5.
bool checkFunctionArgumentTypes(const List<String> &wires, const List<String> &portNames,
                                InstrVariableTable &variables, const List<PortInfo> &ports,
                                int stage);

// The description scanner over text in memory (made and freed by ParseContext).
void *createDescriptionScanner(ParseContext &ctx, const char *text, std::size_t length);
void destroyDescriptionScanner(void *scanner);

// The code of the next token, 0 at the end of the input; sets ctx.tokenNumber (NUMBER) or
// ctx.tokenValue (the text tokens) and the current token text.
int nextDescriptionToken(ParseContext &ctx);

// Parses the whole input: 0 accepted, 1 stopped at an error, 2 parser stacks exhausted.
int parseDescriptionText(ParseContext &ctx);

} // namespace Plg

#endif
