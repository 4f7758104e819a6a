// What the architecture-file language builds: the model of the small fixture, the behaviour
// trees, and the lexical rules that matter (const, strings, CR LF).
#include "ConverterTestSupport.h"
#include "common/tool_error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

namespace {

using namespace ordotest;
using namespace ordo;

// The node as the kind the test expects; a node of another kind fails the test at once
// instead of being dereferenced.
template <class T, class Node> T &as(Node *node) {
    // A null node takes the same path as a node of the wrong kind: dynamic_cast gives null for
    // both, and the throw ends the test. An exception is used because the ASSERT macros of
    // GoogleTest need a function that returns void, and this one returns a reference.
    T *cast = dynamic_cast<T *>(node);
    if (!cast)
        throw std::logic_error(std::string("not a ") + typeid(T).name());
    return *cast;
}

// The names come out in the order of the operand list, so a comparison with a literal vector
// checks the order as well as the names.
std::vector<std::string> namesOf(const std::vector<Operand *> &operands) {
    std::vector<std::string> names;
    for (Operand *operand : operands)
        names.push_back(operand->getName());
    return names;
}

TEST(ArchLanguage, SectionsBeforeTheBehavioursBuildTheModel) {
    Parsed parsed = parseText(fixture("mini.tr"));
    const ArchitectureFile &file = *parsed.model;
    EXPECT_EQ(file.getProcessorName(), "Mini");
    EXPECT_EQ(file.getProcessorNickname(), "MiNi");

    const auto &storages = file.getStorages();
    ASSERT_EQ(storages.size(), 6u);
    // The index is the position of the entry in the storage section. Adding or moving an entry in
    // mini.tr shifts these checks, and ArchLanguage.LexicalRules also counts on r0 being entry 0.
    EXPECT_EQ(storages[1]->getName(), "r1");
    EXPECT_EQ(storages[1]->getRegisterClassName(), "GR");
    EXPECT_EQ(storages[1]->getNumber(), 1);
    EXPECT_EQ(storages[1]->getWidth(), 10); // width { 10 } is read as ten
    EXPECT_EQ(storages[1]->getUsage(), 0);
    // The binary stays text, because its leading zero is part of the encoding: "01" read as a
    // number would lose a digit of a two-bit code.
    EXPECT_EQ(storages[1]->getBinary(), "01");
    EXPECT_EQ(storages[3]->getName(), "PC");
    EXPECT_EQ(storages[3]->getResources(), (std::vector<std::string>{"PCR", "PCX"}));
    // For PC the model holds -1 as the number and empty text as class and binary. Code that uses a
    // register number must therefore test for a negative value first.
    EXPECT_EQ(storages[3]->getNumber(), -1);
    EXPECT_EQ(storages[3]->getRegisterClass(), "");
    EXPECT_EQ(storages[3]->getBinary(), "");
    // Usage and access are compared as plain numbers, so renumbering these codes in the model
    // breaks the checks here.
    EXPECT_EQ(storages[3]->getUsage(), 13);
    EXPECT_EQ(storages[4]->getUsage(), 7);
    EXPECT_EQ(storages[5]->getUsage(), 8);
    EXPECT_EQ(storages[5]->getAccess(), 2);

    ASSERT_EQ(file.getInstructionTypes().size(), 2u);
    const InstructionType *m = file.getInstructionTypes()[1];
    ASSERT_EQ(m->getBitFields().size(), 3u);
    // The fields keep the order of the type's text: op, base, then disp at index 2.
    const BitField *disp = m->getBitFields()[2];
    EXPECT_EQ(disp->getName(), "disp");
    EXPECT_EQ(disp->getKind(), kFieldOperand);
    // The width is given high bit first and both ends are included, so 20 and 0 describe a field
    // of 21 bits.
    EXPECT_EQ(disp->getHighBit(), 20);
    EXPECT_EQ(disp->getLowBit(), 0);
    EXPECT_EQ(disp->getAddressingMode(), 8);
    EXPECT_EQ(disp->getModeArgument(), "addr");
    EXPECT_EQ(disp->getElement(), kElementDisplacement);
    // The word none in the table position of addr_mode reads as empty text, while in the argument
    // position it is kept as the word "none", as the check of field 0 below shows. Code that looks
    // for a missing argument has to know which of the two it is reading.
    EXPECT_EQ(disp->getElementArgument(), "");
    EXPECT_EQ(m->getBitFields()[0]->getModeArgument(), "none");

    const Instruction *add = file.getInstructions()[0];
    // This compares pointers: an instruction refers to the very type object in the model's list,
    // and the field lookup below relies on using that type's own BitField objects as keys.
    EXPECT_EQ(add->getType(), file.getInstructionTypes()[0]);
    EXPECT_EQ(add->getVoidText(), "false");
    // Literal items keep their quotes and operand names have none. That is the one thing that
    // tells a literal from an operand of the same spelling in this list.
    EXPECT_EQ(add->getFormatItems(), (std::vector<std::string>{"\"add\"", "rd", "\",\"", "rs"}));
    const auto &fields = add->getType()->getBitFields();
    // What is stored depends on the kind of field: the digits for an opcode or reserved field, the
    // field's name for an operand. The sixteen zeros of fields[3] come from the instruction, since
    // the type itself gives just "0" for bits 15 to 0.
    EXPECT_EQ(*add->findFieldValue(fields[0]), "000011");
    EXPECT_EQ(*add->findFieldValue(fields[2]), "rs");
    EXPECT_EQ(*add->findFieldValue(fields[3]), "0000000000000000");

    std::vector<std::string> types;
    // Joining name and size into one string lets a single comparison cover the order, the spelling
    // and the size of the whole list.
    for (const DataType *type : file.getDataTypes())
        types.push_back(type->getName() + "/" + std::to_string(type->getSize()));
    EXPECT_EQ(types, (std::vector<std::string>{"char/8", "short/16", "short2/16", "int/32",
                                               "long/32", "long2/32", "float/32", "double/64",
                                               "quad/64", "point/32", "struct/32", "data/32"}));
    const auto &members = file.getDataStructures()[0]->getMembers();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->getName(), "first");
    // The array bound stays in the member's name and is not split off into the type, which is
    // plain char.
    EXPECT_EQ(members[1]->getName(), "buf[16]");
    EXPECT_EQ(members[1]->getType(), "char");
    EXPECT_EQ(file.getDataTypeMacros()[0]->getSign(), 2);
    EXPECT_EQ(file.getDataTypeMacros()[0]->getTypes(), (std::vector<int>{1, 3}));

    const Ckf *ckf = file.getCkfs()[0];
    // The function is tied to the Instruction object itself, not to a copy of its name.
    EXPECT_EQ(ckf->getInstruction(), add);
    ASSERT_EQ(ckf->getInputs().size(), 2u);
    EXPECT_EQ(ckf->getInputs()[1]->getName(), "b");
    EXPECT_EQ(ckf->getInputs()[0]->getType(), "signed");
    EXPECT_EQ(ckf->getOutputs()[0]->getWidth(), 32);
    EXPECT_TRUE(file.getCkfs()[1]->getInputs().empty());
}

TEST(ArchLanguage, BehavioursBuildTheirTrees) {
    Parsed parsed = parseText(fixture("mini.tr"));
    const auto &instructions = parsed.model->getInstructions();
    const Behavior *add = instructions[0]->getBehavior();
    // This has to be an ASSERT: the lines below dereference the behaviour, and an EXPECT would
    // carry on into a null pointer.
    ASSERT_NE(add, nullptr);
    // An instruction without a behaviour has a null pointer here, not an empty Behavior, so users
    // of the model must test for it.
    EXPECT_EQ(instructions[1]->getBehavior(), nullptr);
    // Operand 0 is rs and operand 1 is rd, the reverse of the order in the assembly format of add.
    // The indices used below depend on this.
    EXPECT_EQ(namesOf(add->getOperands()), (std::vector<std::string>{"rs", "rd"}));
    EXPECT_EQ(add->getOperands()[1]->getDataType(), "word");
    EXPECT_EQ(add->getOperands()[0]->getDataType(), "any");
    ASSERT_EQ(add->getStatements().size(), 1u);
    const auto &stmt = as<ExpStmt>(add->getStatements()[0]);
    // The list { rd , rs } after the statement is also stored last first, which gives rs, rd.
    EXPECT_EQ(stmt.getNames(), (std::vector<std::string>{"rs", "rd"}));
    const auto &assign = as<ExpOpe>(stmt.getExp());
    EXPECT_EQ(assign.getOperatorCode(), kOpAssign);
    // Child 1 of an assignment is its source, so this is the rd + rs of "rd = rd + rs".
    const auto &sum = as<ExpOpe>(assign.getOperands().at(1));
    EXPECT_EQ(sum.getOperatorCode(), kOpAdd);
    // A variable in an expression points at the operand declared by the behaviour. Comparing the
    // pointers proves that the name was resolved, where comparing names would not.
    EXPECT_EQ(as<ExpVar>(sum.getOperands().at(1)).getOperand(), add->getOperands()[0]);

    const Behavior *ld = instructions[2]->getBehavior();
    ASSERT_NE(ld, nullptr);
    // The class of a memory operand is kept as one piece of text, brackets and memory name
    // included; it is not broken up into its parts.
    EXPECT_EQ(ld->getOperands()[1]->getRegisterClass(), "[GR, disp]:DM");
    EXPECT_EQ(ld->getOperands()[0]->getRegisterClass(), "");
    EXPECT_EQ(ld->getOperands()[0]->getUsage(), kUsageImmediate);
    EXPECT_EQ(ld->getOperands()[1]->getDataType(), "label");
    const auto &branch = as<IfStmt>(ld->getStatements().at(0));
    const auto &condition = as<ExpOpe>(branch.getCondition());
    EXPECT_EQ(condition.getOperatorCode(), kOpEq);
    EXPECT_EQ(as<ExpConst>(condition.getOperands().at(1)).getValue(), 0);
    // The single statement of the then branch is an assignment whose source is an indirect access,
    // so the operator is found one level further down, in child 1.
    const auto &load = as<ExpOpe>(as<ExpStmt>(branch.getThenStatements().at(0)).getExp());
    EXPECT_EQ(as<ExpOpe>(load.getOperands().at(1)).getOperatorCode(), kOpIndirect);
    const auto &range = as<ExpOpe>(
        as<ExpOpe>(as<ExpStmt>(branch.getElseStatements().at(0)).getExp()).getOperands().at(1));
    // A bit range has its bounds as children 1 and 2, high bit first: here 7 and 4, the upper half
    // of a byte. The code is asserted before those children are read.
    ASSERT_EQ(range.getOperatorCode(), kOpBitRange);
    EXPECT_EQ(as<ExpConst>(range.getOperands().at(1)).getValue(), 7);
    EXPECT_EQ(as<ExpConst>(range.getOperands().at(2)).getValue(), 4);
}

// The body of the add behaviour replaced by `statements`; the expression of its first
// statement.
Exp *firstExpression(Parsed &parsed, const std::string &statements) {
    // Assigning to the caller's Parsed keeps the new model alive after this function returns,
    // since the result points into that model. The next call replaces it, so finish with the nodes
    // of one expression before asking for another.
    parsed = parseText(edit(fixture("mini.tr"), "rd = rd + rs { rd , rs } ;", statements));
    const Behavior *add = parsed.model->getInstructions()[0]->getBehavior();
    return as<ExpStmt>(add->getStatements().at(0)).getExp();
}

// The operator code of a node that must be an operator.
int codeOf(Exp *exp) { return as<ExpOpe>(exp).getOperatorCode(); }

// Operands are checked by descending from the root through as and codeOf, so a tree of another
// shape ends the test with an exception at the first node that does not fit.
TEST(ArchLanguage, ExpressionForms) {
    Parsed parsed;
    // Binary levels group to the left and bind as the table orders them.
    const auto &top = as<ExpOpe>(
        as<ExpOpe>(firstExpression(parsed, "rd = rd | rs & rd + rs * 2 ;")).getOperands().at(1));
    // The source must read as rd | ( rs & ( rd + ( rs * 2 ) ) ). The loosest operator is the root
    // and each tighter one is child 1 of the one before, so a wrong order in the precedence table
    // shows up at the level where it occurs.
    ASSERT_EQ(top.getOperatorCode(), kOpOr);
    const auto &andOp = as<ExpOpe>(top.getOperands().at(1));
    ASSERT_EQ(andOp.getOperatorCode(), kOpAnd);
    const auto &plus = as<ExpOpe>(andOp.getOperands().at(1));
    ASSERT_EQ(plus.getOperatorCode(), kOpAdd);
    EXPECT_EQ(codeOf(plus.getOperands().at(1)), kOpMul);

    const auto &minus =
        as<ExpOpe>(as<ExpOpe>(firstExpression(parsed, "rd = rd - rs - rd ;")).getOperands().at(1));
    // rd - rs - rd has to be ( rd - rs ) - rd, with the inner subtraction as child 0. Grouped to
    // the right, child 0 would be the variable rd and codeOf would throw.
    EXPECT_EQ(codeOf(minus.getOperands().at(0)), kOpSub);

    // A group of destinations holds its variables last first; ( rs ) alone is a group too.
    const auto &group =
        as<ExpOpe>(as<ExpOpe>(firstExpression(parsed, "( rd , rs ) = rd ;")).getOperands().at(0));
    ASSERT_EQ(group.getOperatorCode(), kOpGroup);
    EXPECT_EQ(group.getOperands().at(0)->getName(), "rs");
    const auto &single = as<ExpOpe>(firstExpression(parsed, "( rs ) = ( rd ) ;"));
    // The same parentheses give two different nodes: a group when they are the destination of the
    // assignment, a plain parenthesis when they are its source.
    EXPECT_EQ(codeOf(single.getOperands().at(0)), kOpGroup);
    EXPECT_EQ(codeOf(single.getOperands().at(1)), kOpParen);

    // A call of a compiler-known function takes its variables last first.
    const auto &call = as<ExpFunc>(firstExpression(parsed, "mini_add ( rd , rs ) ;"));
    // Compiler-known and built-in functions share the node class ExpFunc; the former are
    // identified by getCkf, the latter by getFunction, as Next and Compare show.
    EXPECT_EQ(call.getCkf(), parsed.model->getCkfs()[0]);
    EXPECT_EQ(call.getArguments().at(0)->getName(), "rs");

    EXPECT_EQ(as<ExpFunc>(firstExpression(parsed, "Next ( ( rd + rs ) ) ;")).getFunction(),
              kFuncNext);
    const auto &compare = as<ExpFunc>(firstExpression(parsed, "Compare ( rd , 2 ) { rd } ;"));
    EXPECT_EQ(compare.getFunction(), kFuncCompare);
    // The { rd } after the call is not counted among the arguments, which are just rd and 2.
    EXPECT_EQ(compare.getArguments().size(), 2u);

    // Chained tests group to the right.
    parsed = parseText(edit(fixture("mini.tr"), "rd = rd + rs { rd , rs } ;",
                            "if ( rd == 1 || ( rs != 0 ) && rd == 0 ) { rd = 0 ; }"));
    // firstExpression cannot be used here, since it expects an expression statement and this body
    // is an if.
    const auto &branch =
        as<IfStmt>(parsed.model->getInstructions()[0]->getBehavior()->getStatements().at(0));
    const auto &orOp = as<ExpOpe>(branch.getCondition());
    // a || b && c has to be a || ( b && c ): the root is the or, and the and is its child 1.
    // Grouping to the left would make the and the root.
    ASSERT_EQ(orOp.getOperatorCode(), kOpLogicalOr);
    EXPECT_EQ(codeOf(orOp.getOperands().at(1)), kOpLogicalAnd);
}

TEST(ArchLanguage, LexicalRules) {
    // const becomes const__ as a name and a field value, but not inside a quoted item.
    std::string text = edit(fixture("mini.tr"), "addr_mode { RIwDisp , addr , Displacement",
                            "addr_mode { RIwDisp , const , Displacement");
    text = edit(text, "name { \"disp\" } , width { \"20\"", "name { \"const\" } , width { \"20\"");
    text = edit(text, "format { \"ld\" addr }", "format { \"const\" addr const }");
    Parsed parsed = parseText(text);
    EXPECT_EQ(parsed.model->getInstructionTypes()[1]->getBitFields()[2]->getModeArgument(),
              "const__");
    // Quotes do not protect a name: name { "const" } also becomes const__. The quoted item of a
    // format, checked next, is left as written.
    EXPECT_EQ(parsed.model->getInstructionTypes()[1]->getBitFields()[2]->getName(), "const__");
    EXPECT_EQ(parsed.model->getInstructions()[2]->getFormatItems(),
              (std::vector<std::string>{"\"const\"", "addr", "const__"}));

    // An unclosed string ends with its line; tokens have no length limit.
    const std::string longName(3000, 'n');
    text =
        edit(fixture("mini.tr"), "processor_name { \"Mini\" }", "processor_name { \"Mini #1\n }");
    // The name of 3000 characters would overrun or be cut by a token buffer of fixed size; the
    // check below wants it back whole.
    text = edit(text, "r0 {", longName + " {");
    parsed = parseText(text);
    EXPECT_EQ(parsed.model->getProcessorName(), "Mini #1");
    EXPECT_EQ(parsed.model->getStorages()[0]->getName(), longName);

    // A file may stop after its instructions; macro_data_type may be left out.
    const std::string mini = fixture("mini.tr");
    // The text is cut just before the data type section. If that marker were missing, find would
    // give npos, substr would keep the whole file, and the check for an empty list would fail.
    parsed = parseText(mini.substr(0, mini.find("C_data_type")));
    EXPECT_EQ(parsed.model->getInstructions().size(), 3u);
    EXPECT_TRUE(parsed.model->getDataTypes().empty());
    const std::size_t macro = mini.find("macro_data_type");
    // This removes the text from macro_data_type up to C_ckf_prototype and joins the two ends, so
    // the sections around the gap stay as they were.
    parsed = parseText(mini.substr(0, macro) + mini.substr(mini.find("C_ckf_prototype")));
    EXPECT_TRUE(parsed.model->getDataTypeMacros().empty());
}

TEST(ArchLanguage, CrLfLineEndsReadAsOneLine) {
    std::string crlf;
    for (char c : fixture("mini.tr")) {
        // The carriage return goes in before the line feed is copied, which turns each LF of the
        // fixture into CR LF.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    Parsed parsed = parseText(crlf);
    EXPECT_EQ(parsed.model->getInstructions().size(), 3u);
    EXPECT_EQ(parsed.model->getInstructions()[2]->getFormatItems().back(), "addr");

    // Line numbers in reports stay those of the file, also after an unclosed string.
    const std::string broken = edit(edit(crlf, "access { 4 }", "access { 1 }"),
                                    "processor_name { \"Mini\" }", "processor_name { \"Mini\r\n }");
    // The broken text has two changes: an access value that the parser rejects, and, earlier, a
    // name whose string is cut off by a CR LF. That cut adds a line, so counting the end of an
    // unclosed string twice, or not at all, would make the reported line wrong.
    try {
        parseText(broken);
        // Reached when parseText does not throw. FAIL records the failure and returns; it throws
        // no ToolError, so the handler below does not hide it.
        FAIL() << "no error";
    } catch (const orvane::ToolError &error) {
        // The expected line is computed from the broken text, so it already includes the added
        // line and stays right when mini.tr grows.
        EXPECT_EQ(std::string(error.what()),
                  "An error is occured at \"Storage Spec.\".\n\nsyntax error\nline " +
                      std::to_string(lineOf(broken, "access { 1")) + " : 1\n");
    }
}

} // namespace
