// The HDL element and named-object model: dispatch, factories, roles and sharing.
#include "generator/hdl/HDLElementFactory.h"
#include "generator/writers/verilog/VerilogElementVisitor.h"
#include "tests/generator_datapath/FreshFactories.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Plg {
namespace {

// Records the name of every visit and walks the children of the conditions, so that shared
// elements show up once per use.
class RecordingVisitor : public HDLElementVisitor {
public:
    // Names in the order of the visits. Nothing clears the list, so each walk that is checked
    // needs a new visitor.
    std::vector<std::string> calls;

    // Records itself before its statements, so a list holding two assignments gives StatementList,
    // Assignment, Assignment.
    void VisitHDLStatementList(HDLStatementList *e) override {
        calls.push_back("StatementList");
        for (auto it = e->statements().begin(); !it.atEnd(); it.next())
            (*it.get())->accept(*this);
    }
    void VisitHDLRegisterDesc(HDLRegisterDesc *) override { calls.push_back("RegisterDesc"); }
    void VisitHDLStateMachineDesc(HDLStateMachineDesc *) override {
        calls.push_back("StateMachineDesc");
    }
    void VisitHDLAssignment(HDLAssignment *) override { calls.push_back("Assignment"); }
    void VisitHDLBitAssignment(HDLBitAssignment *) override { calls.push_back("BitAssignment"); }
    void VisitHDLPartAssignment(HDLPartAssignment *) override { calls.push_back("PartAssignment"); }
    void VisitHDLEmptyLine(HDLEmptyLine *) override { calls.push_back("EmptyLine"); }
    void VisitHDLCommentLine(HDLCommentLine *) override { calls.push_back("CommentLine"); }
    void VisitHDLBitwiseNOT(HDLBitwiseNOT *) override { calls.push_back("BitwiseNOT"); }
    void VisitHDLBitwiseAND(HDLBitwiseAND *) override { calls.push_back("BitwiseAND"); }
    void VisitHDLBitwiseOR(HDLBitwiseOR *) override { calls.push_back("BitwiseOR"); }
    void VisitHDLBitwiseXOR(HDLBitwiseXOR *) override { calls.push_back("BitwiseXOR"); }
    // Recorded alone: the condition and the two arms are not walked, which keeps the count for
    // this element at one.
    void VisitHDLAlternativeSelect(HDLAlternativeSelect *) override {
        calls.push_back("AlternativeSelect");
    }
    void VisitHDLIdentifier(HDLIdentifier *) override { calls.push_back("Identifier"); }
    void VisitHDLBitSelect(HDLBitSelect *) override { calls.push_back("BitSelect"); }
    void VisitHDLPartSelect(HDLPartSelect *) override { calls.push_back("PartSelect"); }
    void VisitHDLLiteral(HDLLiteral *) override { calls.push_back("Literal"); }
    void VisitHDLConcatenation(HDLConcatenation *) override { calls.push_back("Concatenation"); }
    void VisitHDLBooleanNOT(HDLBooleanNOT *) override { calls.push_back("BooleanNOT"); }
    // The one boolean operator that walks on, left operand first. No set of visited elements is
    // kept, so an operand used on both sides is recorded twice.
    void VisitHDLBooleanAND(HDLBooleanAND *e) override {
        calls.push_back("BooleanAND");
        e->lhs()->accept(*this);
        e->rhs()->accept(*this);
    }
    void VisitHDLBooleanOR(HDLBooleanOR *) override { calls.push_back("BooleanOR"); }
    void VisitHDLBooleanXOR(HDLBooleanXOR *) override { calls.push_back("BooleanXOR"); }
    void VisitHDLCmpEqual(HDLCmpEqual *) override { calls.push_back("CmpEqual"); }
    void VisitHDLCmpNotEqual(HDLCmpNotEqual *) override { calls.push_back("CmpNotEqual"); }
};

// FreshFactories is the first base and so is constructed before the two references are bound to
// the factory instances. The registry sizes checked below hold only if the factories start each
// test empty.
class HDLModelTest : public FreshFactories, public ::testing::Test {
protected:
    HDLElementFactory &elements = *HDLElementFactory::instance();
    HDLNamedObjectFactory &objects = *HDLNamedObjectFactory::instance();
    const Type byte{SIG_BITVECTOR, Range(7, 0)};
};

// Runs accept on one object per row and checks which visit method it reaches. An accept that
// called the visit of a base or sibling class would record another name.
TEST_F(HDLModelTest, EachElementCallsTheVisitOfItsOwnClass) {
    HDLSignal *s = objects.createSignal("s", byte);
    HDLInPort *in = objects.createInPort("i", byte, PORT_DATA);
    HDLOutPort *out = objects.createOutPort("o", byte, PORT_DATA);
    HDLIdentifier *id = elements.createIdentifier(s);
    HDLCmpEqual *eq = elements.createCmpEqual(id, id);

    // The rows hold HDLElement pointers, so accept has to find the real class by virtual dispatch.
    // The statement list is empty so that its walk adds no further calls.
    const std::vector<std::pair<HDLElement *, std::string>> cases = {
        {elements.createStatementList({}), "StatementList"},
        {elements.createRegisterDesc(in, in, in, in, out), "RegisterDesc"},
        {elements.createStateMachineDesc(in, in, s, s, {}, {}, {}, {}), "StateMachineDesc"},
        {elements.createAssignment(s, id), "Assignment"},
        {elements.createBitAssignment(s, 3, id), "BitAssignment"},
        {elements.createPartAssignment(s, Range(3, 0), id), "PartAssignment"},
        {elements.createEmptyLine(), "EmptyLine"},
        {elements.createCommentLine("c", 1), "CommentLine"},
        {elements.createBitwiseNot(id), "BitwiseNOT"},
        {elements.createBitwiseAnd(id, id), "BitwiseAND"},
        {elements.createBitwiseOr(id, id), "BitwiseOR"},
        {elements.createBitwiseXor(id, id), "BitwiseXOR"},
        {elements.createAlternativeSelect(eq, id, id), "AlternativeSelect"},
        {id, "Identifier"},
        {elements.createBitSelect(s, 1), "BitSelect"},
        {elements.createPartSelect(s, Range(2, 1)), "PartSelect"},
        {elements.createLiteral(BinLiteral("01", byte)), "Literal"},
        {elements.createConcatenation({}), "Concatenation"},
        {elements.createBooleanNot(eq), "BooleanNOT"},
        {elements.createBooleanAnd(eq, eq), "BooleanAND"},
        {elements.createBooleanOr(eq, eq), "BooleanOR"},
        {eq, "CmpEqual"},
        {elements.createCmpNotEqual(id, id), "CmpNotEqual"},
    };
    // A new visitor per row makes calls[0] the visit of this element and not one left over from
    // the row before.
    for (const auto &[element, visit] : cases) {
        RecordingVisitor visitor;
        element->accept(visitor);
        // The first visit is the element's own; only the AND walks on to its operands.
        ASSERT_FALSE(visitor.calls.empty()) << visit;
        // Reading calls[0] needs the ASSERT above, which leaves the test when nothing was
        // recorded.
        EXPECT_EQ(visitor.calls[0], visit);
        // The AND has eq as both operands, so it records BooleanAND, CmpEqual, CmpEqual: three
        // calls. The other rows stop at their own visit.
        EXPECT_EQ(visitor.calls.size(), visit == "BooleanAND" ? 3u : 1u) << visit;
    }
}

// Checks that the factory makes a new object for each call, even for equal arguments, and counts
// each in its registry until the instance is destroyed.
TEST_F(HDLModelTest, RegistryKeepsEveryElementAndStartsEmptyAfterDestroy) {
    HDLSignal *s = objects.createSignal("s", byte);
    HDLIdentifier *id = elements.createIdentifier(s);
    HDLAssignment *a1 = elements.createAssignment(s, id);
    HDLAssignment *a2 = elements.createAssignment(s, id);
    EXPECT_NE(a1, a2);

    // Both equal assignments are in the body; the walk sees both. The list is copied.
    List<HDLStatement *> statements;
    statements.pushBack(a1);
    statements.pushBack(a2);
    HDLStatementList *body = elements.createStatementList(statements);
    // Emptying the caller's list before the walk exposes a statement list that merely refers to
    // it: the visitor would then record no assignments.
    statements.clear();
    RecordingVisitor visitor;
    body->accept(visitor);
    EXPECT_EQ(visitor.calls,
              (std::vector<std::string>{"StatementList", "Assignment", "Assignment"}));
    // The four are the identifier, the two assignments and the statement list. The signal s comes
    // from the other factory and is not counted here.
    EXPECT_EQ(elements.registry().size(), 4);

    // From here on the reference elements and the element pointers above must not be used, which
    // is why the next check asks instance() again.
    HDLElementFactory::destroyInstance();
    EXPECT_EQ(HDLElementFactory::instance()->registry().size(), 0);
}

TEST_F(HDLModelTest, SharedComparisonIsVisitedOncePerUse) {
    // One comparison object in three places of one assignment: under an OR, under a NOT and
    // beside itself under an AND. Written out, each use shows the comparison whole, with the
    // parentheses of its own place; a writer that wrote a shared element only once, or
    // carried the first place's context to the next, would show it otherwise.
    auto id = [&](const char *name) {
        // Every call makes a new signal and a new identifier, so the comparison is the only part
        // of the assignment that is shared.
        return elements.createIdentifier(objects.createSignal(name, byte));
    };
    HDLCmpEqual *shared = elements.createCmpEqual(id("a"), id("b"));
    // The tree is shared OR ((NOT shared) AND shared), which puts the same object at two depths
    // and under three different parents or positions.
    HDLBooleanExp *condition = elements.createBooleanOr(
        shared, elements.createBooleanAnd(elements.createBooleanNot(shared), shared));
    HDLSignal *x = objects.createSignal("x", byte);
    HDLAssignment *assignment =
        elements.createAssignment(x, elements.createAlternativeSelect(condition, id("p"), id("q")));

    std::ostringstream text;
    VerilogElementVisitor writer(text);
    assignment->accept(writer);
    // Traced by place: directly under the OR the comparison stands bare as a == b, under the NOT
    // it gets parentheses, and as the right operand of the AND it is bare again. The AND itself is
    // wrapped because it sits under the OR.
    EXPECT_EQ(text.str(), "  assign x = ( a == b || (! (a == b) && a == b) ) ? p\n\t : q;\n");
}

// Looks at the same objects through several base classes. Direction, name and type must not depend
// on the view through which they are read.
TEST_F(HDLModelTest, NamedObjectRolesShareOneNameAndType) {
    HDLInPort *in = objects.createInPort("A", byte, PORT_CLOCK);
    HDLOutPort *out = objects.createOutPort("B", byte, 7);
    HDLInOutPort *io = objects.createInOutPort("C", byte, PORT_DATA);
    EXPECT_EQ(static_cast<HDLPort *>(in)->direction(), DIR_IN);
    EXPECT_EQ(static_cast<HDLPort *>(out)->direction(), DIR_OUT);
    EXPECT_EQ(static_cast<HDLPort *>(io)->direction(), DIR_INOUT);
    EXPECT_EQ(out->attribute(), 7); // stored unchecked

    HDLSignal *s = objects.createSignal("sig", byte);
    HDLReadableNamedObject *r = s;
    HDLWritableNamedObject *w = s;
    HDLEventNamedObject *e = s;
    // Each role pointer is converted to HDLNamedObject by its own path. A role that carried a
    // separate name or type would differ in one of the three rounds.
    for (HDLNamedObject *view : {static_cast<HDLNamedObject *>(r), static_cast<HDLNamedObject *>(w),
                                 static_cast<HDLNamedObject *>(e)}) {
        EXPECT_STREQ(view->name().c_str(), "sig");
        EXPECT_EQ(view->type(), byte);
    }

    // Two constants may share a name and type and still be separate objects; the check on c2 shows
    // that the second keeps its own value and does not get that of the first.
    HDLConstant *c1 = objects.createConstant("K", byte, "01");
    HDLConstant *c2 = objects.createConstant("K", byte, "10");
    EXPECT_NE(c1, c2);
    // Three ports, one signal and two constants make six; a factory that merged the constants by
    // name would give five.
    EXPECT_EQ(objects.registry().size(), 6);
    EXPECT_STREQ(c2->value().c_str(), "10");
}

// One description is reused and only its direction changes, so a difference between the resulting
// ports can come from nothing else.
TEST_F(HDLModelTest, PortDescriptionBecomesPortOfItsDirection) {
    PortInfo info;
    info.setName("D");
    info.setType(byte);
    info.setAttribute(PORT_CTRL);
    for (int direction : {DIR_IN, DIR_OUT, DIR_INOUT}) {
        info.setDirection(direction);
        HDLPort *port = makeComponentPort(info);
        EXPECT_EQ(port->direction(), direction);
        EXPECT_EQ(port->attribute(), PORT_CTRL);
        EXPECT_STREQ(port->name().c_str(), "D");
    }
    // A direction that is none of the three must end in an exception and not in a port with some
    // default direction.
    info.setDirection(5);
    EXPECT_THROW(makeComponentPort(info), InternalError);
}

} // namespace
} // namespace Plg
