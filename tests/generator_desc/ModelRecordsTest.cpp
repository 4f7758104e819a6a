// Records and tables of the description model: 1-based tables, wire lookup, owning copies of
// expressions, protocols and interrupt data.
#include "generator/core/DescriptionTables.h"

#include <gtest/gtest.h>

#include <memory>

namespace PlgTest {
namespace {

using namespace Plg;

// Checks the record and table classes of the description model directly, without parsing a text.
// Two rules recur: positions outside a table are ignored on writing and read back as null, and a
// copy owns its data, so the source can be changed or destroyed afterwards. Two of the tests also
// fill global tables, which outlive a test; they call clearDescriptionModel before filling them
// and again at the end, so that no entry reaches the next test.
TEST(DescriptionModel, StageTableIsOneBased) {
    StageInfoTable table(5);
    EXPECT_EQ(table.get(0), nullptr);
    EXPECT_EQ(table.get(6), nullptr);
    table.set(5, StageInfo{"WB", StageAttributes(STAGE_DECODE | STAGE_EXEC)});
    table.set(6, StageInfo{"XX", StageAttributes(0)});
    ASSERT_NE(table.get(5), nullptr);
    EXPECT_STREQ(table.get(5)->name.c_str(), "WB");
    EXPECT_TRUE(table.get(5)->attributes.has(STAGE_EXEC));
    // has() asks whether all the given bits are set. With decode and exec stored, 0 asks for
    // nothing and holds, while exec together with fetch fails for lack of fetch.
    EXPECT_TRUE(table.get(5)->attributes.has(0));
    EXPECT_FALSE(table.get(5)->attributes.has(STAGE_EXEC | STAGE_FETCH));
    StageInfoTable copy(table);
    table.set(5, StageInfo{"EX", StageAttributes(0)});
    EXPECT_STREQ(copy.get(5)->name.c_str(), "WB");

    clearDescriptionModel();
    stageTable = std::make_unique<StageInfoTable>(copy);
    EXPECT_EQ(countDecodeStages(), 1);
    EXPECT_TRUE(stageNameExists("WB"));
    EXPECT_FALSE(stageNameExists("wb"));
    clearDescriptionModel();
}

TEST(DescriptionModel, WireLookupPrefersTheStage) {
    InstrVariableTable table;
    VariableTable global, stage2;
    global.insert("x", VariableInfo(Type()));
    global.insert("g", VariableInfo(Type()));
    stage2.insert("x", VariableInfo(Type(SIG_BITVECTOR, Range(7, 0))));
    table.setGlobalTable(global);
    table.setStageTable(2, stage2);
    // Stage numbers run from 1 to 20, so 21 is dropped without an error.
    table.setStageTable(21, stage2);
    EXPECT_EQ(table.stageTable(0), nullptr);
    EXPECT_EQ(table.stageTable(21), nullptr);
    // Stage 2 has its own x of range [7:0], width 8, which hides the global one. Stage 3 has no x
    // and falls back to the global scalar of width 1.
    EXPECT_EQ(table.find("x", 2)->type().width(), 8);
    EXPECT_EQ(table.find("x", 3)->type().width(), 1);
    EXPECT_NE(table.find("g", 2), nullptr);
    EXPECT_EQ(table.find("none", 2), nullptr);
    StageFuncExecTable execs;
    EXPECT_EQ(execs.get(0), nullptr);
    EXPECT_EQ(execs.get(21), nullptr);
    ASSERT_NE(execs.get(20), nullptr);
    EXPECT_EQ(execs.get(20)->size(), 0);
}

TEST(DescriptionModel, CopiesOwnTheirExpressions) {
    VariableInfo empty;
    VariableInfo emptyCopy(empty);
    EXPECT_EQ(emptyCopy.definition(), nullptr);

    auto source = std::make_unique<VariableInfo>(Type());
    // The record takes over the pointer, so the expression has to come from new and must not be
    // deleted here.
    source->setDefinition(new ExpVariableRef("a", Type()));
    source->setDefinition(nullptr); // ignored
    source->setAssignedStage(2);
    VariableInfo copy(*source);
    EXPECT_NE(copy.definition(), source->definition());
    // With the source gone, the checks below can succeed only if the copy holds an expression of
    // its own.
    source.reset();
    ASSERT_NE(copy.definition(), nullptr);
    EXPECT_STREQ(dynamic_cast<const ExpVariableRef &>(*copy.definition()).name().c_str(), "a");
    EXPECT_EQ(copy.assignedStage(), 2);

    InstrVariableTable table;
    VariableTable stage;
    stage.insert("w", copy);
    table.setStageTable(1, stage);
    // Declared first and assigned afterwards, to go through the assignment operator and not the
    // copy constructor.
    InstrVariableTable tableCopy;
    tableCopy = table;
    table.stageTable(1)->clear();
    ASSERT_NE(tableCopy.find("w", 1), nullptr);
    EXPECT_NE(tableCopy.find("w", 1)->definition(), nullptr);
}

TEST(DescriptionModel, FunctionCopiesCloneTheProtocol) {
    SingleCycleProtocol::SignalMap signals;
    signals.insert("mode", "01");
    auto function = std::make_unique<FunctionInfo>();
    function->setProtocol(new MultiCycleProtocol(signals, ProtocolSignal("go", 1),
                                                 ProtocolSignal("done", 0), ProtocolSignal()));
    FunctionInfo copy(*function);
    EXPECT_NE(copy.protocol(), function->protocol());
    function.reset();
    const CtrlProtocol &protocol = *copy.protocol();
    EXPECT_EQ(protocol.kind(), 2);
    // A multi-cycle protocol is also a single-cycle one, so this cast succeeds for kind 2 and
    // gives access to the control signals.
    auto *single = dynamic_cast<const SingleCycleProtocol *>(&protocol);
    ASSERT_NE(single, nullptr);
    EXPECT_STREQ(single->controlSignals().find("mode").value()->c_str(), "01");
    const auto &multi = dynamic_cast<const MultiCycleProtocol &>(protocol);
    EXPECT_STREQ(multi.startSignal().first().c_str(), "go");
    EXPECT_EQ(multi.finSignal().second(), 0);
    EXPECT_STREQ(multi.cancelSignal().first().c_str(), "");

    FunctionInfo none;
    FunctionInfo noneCopy;
    noneCopy = none;
    EXPECT_EQ(noneCopy.protocol(), nullptr);
    EXPECT_EQ(NullProtocol().kind(), 0);
    EXPECT_EQ(std::unique_ptr<CtrlProtocol>(SingleCycleProtocol(nullptr).clone())->kind(), 1);
}

TEST(DescriptionModel, InterruptTableClonesTheData) {
    clearDescriptionModel();
    MaskCondition mask;
    mask.maskRegister = "MSK";
    mask.bitPosition = 3;
    mask.absent = false;
    auto *internal = new InternalIntrSpecificInfo(CAUSE_INSTR_SPECIFIC, mask);
    EXPECT_EQ(internal->stage(), -1);
    EXPECT_EQ(internal->throwSites().size(), 0);
    internal->setStage(2);
    internal->throwSites().insert("ADD", "c");
    internal->throwSites().insert("SUB", "");
    // info takes over internal, so the table has to clone the data on insertion; the pointer
    // comparison below checks this.
    const InterruptInfo info(INTR_INTERNAL, internal);
    EXPECT_EQ(InterruptTable.insert("OVF", info), 1);
    // A second insert under an existing key returns 0 and keeps the first entry, so the type read
    // below is still INTR_INTERNAL.
    EXPECT_EQ(InterruptTable.insert("OVF", InterruptInfo(INTR_RESET, nullptr)), 0);

    const InterruptInfo &stored = *InterruptTable.find("OVF").value();
    EXPECT_EQ(stored.type(), INTR_INTERNAL);
    ASSERT_NE(stored.specific(), info.specific());
    const auto &data = dynamic_cast<const InternalIntrSpecificInfo &>(*stored.specific());
    EXPECT_EQ(data.stage(), 2);
    auto site = data.throwSites().begin();
    EXPECT_STREQ(site.get()->c_str(), "ADD");
    EXPECT_STREQ(site.value()->c_str(), "c");
    site.next();
    EXPECT_STREQ(site.get()->c_str(), "SUB");
    EXPECT_STREQ(data.mask().maskRegister.c_str(), "MSK");
    EXPECT_EQ(data.mask().bitPosition, 3);
    clearDescriptionModel();
    EXPECT_EQ(InterruptTable.size(), 0);
}

} // namespace
} // namespace PlgTest
