// The variable binding tables of an instruction.
#include "generator/datapath/DFGVarTable.h"
#include "generator/core/RunTimeError.h"

#include <gtest/gtest.h>

namespace Plg {
namespace {

DFGVarBinding binding(int stage) {
    DFGVarBinding b;
    b.stage = stage;
    return b;
}

// Turns a call into the line number carried by the InternalError it raises, or 0 when it returns
// normally. Any other exception passes through to the test. The parameter is a plain function
// pointer, so only lambdas without captures fit.
int lineOf(void (*call)()) {
    try {
        call();
    } catch (const InternalError &e) {
        return e.line();
    }
    return 0;
}

TEST(DFGVarTableTest, StageTableComesBeforeTheGlobalTable) {
    DFGVarTableCollection c(3);
    // The same name sits in two tables with different stages, so the stage in the result tells
    // which table answered: stage 2 has its own entry, while stage 3 falls back to the global 9.
    c.global().insert("t", binding(9));
    c.stageTable(2).insert("t", binding(2));
    EXPECT_EQ(c.findVariable("t", 2)->stage, 2);
    EXPECT_EQ(c.findVariable("t", 3)->stage, 9);
    EXPECT_EQ(c.findVariable("u", 1), nullptr);

    // With three stages the valid range is 1 to 3, so 0 and 4 are the nearest values outside it.
    for (int k : {0, 4})
        try {
            c.findVariable("t", k);
            ADD_FAILURE() << k;
        } catch (const InternalError &e) {
            EXPECT_STREQ(e.file(), "Plg_DFGVarTableCollection");
            EXPECT_EQ(e.line(), 94);
        }
    EXPECT_EQ(lineOf([] { DFGVarTableCollection(0).stageTable(1); }), 71);
    EXPECT_EQ(lineOf([] {
                  const DFGVarTableCollection empty(2);
                  empty.stageTable(3);
              }),
              51);
    EXPECT_EQ(lineOf([] { DFGVarTableCollection(0).findVariable("t", 1); }), 94);
}

TEST(DFGVarTableTest, CopiesAreDeepAndSelfAssignmentKeepsTheCollection) {
    DFGVarTableCollection source(2);
    source.stageTable(1).insert("a", binding(1));
    DFGVarTableCollection copy(source);
    DFGVarTableCollection assigned(5);
    assigned = source;
    // These inserts come after both copies were made, so a table shared with the source would show
    // up below as "b" or "g".
    source.stageTable(1).insert("b", binding(1));
    source.global().insert("g", binding(0));
    for (DFGVarTableCollection *c : {&copy, &assigned}) {
        EXPECT_EQ(c->stageCount(), 2);
        EXPECT_EQ(c->stageTable(1).size(), 1);
        EXPECT_EQ(c->findVariable("b", 1), nullptr);
        EXPECT_EQ(c->findVariable("g", 2), nullptr);
    }
    DFGVarTableCollection &self = source;
    source = self;
    EXPECT_EQ(source.stageCount(), 2);
    EXPECT_EQ(source.stageTable(1).size(), 2);
    EXPECT_NE(source.findVariable("g", 2), nullptr);
}

} // namespace
} // namespace Plg
