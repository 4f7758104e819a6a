// The architecture-file model: the visitor's dispatch and the operand types of an
// instruction type.
#include "common/tool_error.h"
#include "converter/archlang/ArchitectureFile.h"

#include <gtest/gtest.h>

namespace {

// Just the handlers for the concrete classes are overridden. VisitExp and VisitStmt stay those of
// the base class, because their dispatch is what the test is about.
struct CountingVisitor : ordo::ArchInfoVisitor {
    int vars = 0, opes = 0, consts = 0, funcs = 0, expStmts = 0, ifStmts = 0;
    void VisitExpVar(ordo::ExpVar *) override { ++vars; }
    void VisitExpOpe(ordo::ExpOpe *) override { ++opes; }
    void VisitExpConst(ordo::ExpConst *) override { ++consts; }
    void VisitExpFunc(ordo::ExpFunc *) override { ++funcs; }
    void VisitExpStmt(ordo::ExpStmt *) override { ++expStmts; }
    void VisitIfStmt(ordo::IfStmt *) override { ++ifStmts; }
};

TEST(ArchModel, StmtAndExpDispatchOnTheDynamicClass) {
    ordo::ArchitectureFile file;
    CountingVisitor visitor;
    // A null node has to be ignored: it must neither crash nor raise a count, or the exact totals
    // below would be off.
    visitor.VisitExp(nullptr);
    visitor.VisitStmt(nullptr);
    visitor.VisitExp(file.create<ordo::ExpVar>());
    EXPECT_EQ(visitor.vars, 1);
    visitor.VisitExp(file.create<ordo::ExpOpe>());
    visitor.VisitExp(file.create<ordo::ExpConst>());
    // Some nodes go through accept and others through VisitExp or VisitStmt, so both ways into the
    // dispatch are used.
    file.create<ordo::ExpFunc>()->accept(visitor);
    visitor.VisitStmt(file.create<ordo::ExpStmt>());
    file.create<ordo::IfStmt>()->accept(visitor);
    EXPECT_EQ(visitor.vars + visitor.opes + visitor.consts + visitor.funcs, 4);
    // Counts are not negative, so a product of 1 means one visit for each of the three. With the
    // sum of 4 above, that leaves exactly one for vars.
    EXPECT_EQ(visitor.opes * visitor.consts * visitor.funcs, 1);
    EXPECT_EQ(visitor.expStmts + visitor.ifStmts, 2);
}

TEST(ArchModel, OperandTypeKeepsItsFirstInstruction) {
    ordo::ArchitectureFile file;
    auto *type = file.create<ordo::InstructionType>();
    auto *first = file.create<ordo::Instruction>();
    auto *second = file.create<ordo::Instruction>();
    // The two formats differ so that the lookup below can show whose items it returns.
    first->setFormatItems({"\"a\"", "x"});
    second->setFormatItems({"\"b\""});
    type->addOperandType("T0", first);
    type->addOperandType("T0", second);
    // The name list keeps the duplicate, one entry for each call, while the lookup by name answers
    // with the items of the first instruction.
    EXPECT_EQ(type->getOperandTypeNames(), (std::vector<std::string>{"T0", "T0"}));
    EXPECT_EQ(type->findOperandType("T0"), first->getFormatItems());
    try {
        // An unknown name is an error and not an empty result, so callers need no check of their
        // own.
        type->findOperandType("T1");
        FAIL() << "no error";
    } catch (const orvane::ToolError &error) {
        EXPECT_EQ(error.status(), 255);
        EXPECT_EQ(std::string(error.what()), "Fatal Error : Illegal fomat type.\n");
    }
}

} // namespace
