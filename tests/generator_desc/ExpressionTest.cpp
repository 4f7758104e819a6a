// Behaviour expressions: result types, the order of the variables read, and clones.
#include "generator/core/Expression.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace PlgTest {
namespace {

using namespace Plg;

// The list starts with an entry that no expression uses. variables() has to replace the contents,
// not append to them, or "stale" would show up in the result, even for expressions that read
// nothing.
std::vector<std::string> names(const ExpBase &e) {
    List<String> out;
    out.pushBack("stale");
    e.variables(out);
    std::vector<std::string> result;
    for (auto it = out.begin(); !it.atEnd(); it.next())
        result.push_back(it.get()->c_str());
    return result;
}

List<String> listOf(std::initializer_list<const char *> items) {
    List<String> list;
    for (const char *i : items)
        list.pushBack(i);
    return list;
}

// The default type serves as the single-bit type, which the tests expect from comparisons and bit
// selects.
const Type kBit;
const Type kByte(SIG_BITVECTOR, Range(7, 0));
const Type kWord(SIG_BITVECTOR, Range(31, 0));

TEST(Expressions, TypesVariablesAndClones) {
    struct Case {
        std::unique_ptr<ExpBase> expression;
        Type type;
        std::vector<std::string> variables;
    };
    const BinLiteral byteLiteral(String("00000001"), kByte);
    // Filled one element at a time because the unique_ptr makes Case move-only, and a vector's
    // initializer list would have to copy its elements.
    std::vector<Case> cases;
    cases.push_back(
        {std::make_unique<ExpAlternative>("c", "a", "a", kByte), kByte, {"c", "a", "a"}});
    cases.push_back({std::make_unique<ExpBinLiteral>(byteLiteral), kByte, {}});
    cases.push_back({std::make_unique<ExpBitAnd>("a", "b", kByte), kByte, {"a", "b"}});
    cases.push_back({std::make_unique<ExpBitOr>("b", "a", kWord), kWord, {"b", "a"}});
    cases.push_back({std::make_unique<ExpBitNot>("a", kByte), kByte, {"a"}});
    cases.push_back({std::make_unique<ExpCmpEqual>("x", byteLiteral), kBit, {"x"}});
    cases.push_back({std::make_unique<ExpCmpNotEqual>("x", byteLiteral), kBit, {"x"}});
    cases.push_back(
        {std::make_unique<ExpConcat>(listOf({"a", "b", "a"}), kWord), kWord, {"a", "b", "a"}});
    cases.push_back(
        {std::make_unique<ExpFuncExec>("R", "F", listOf({"x", "y"}), 1, kBit), kBit, {"x", "y"}});
    cases.push_back({std::make_unique<ExpBitSelect>("w", 9), kBit, {"w"}});
    // A part select is renumbered to start at 0: bits 7 to 4 give the range 3 to 0. Selecting 3 to
    // 3 still gives a vector, with range 0 to 0, and not the plain bit type that a bit select has.
    cases.push_back(
        {std::make_unique<ExpPartSelect>("w", 7, 4), Type(SIG_BITVECTOR, Range(3, 0)), {"w"}});
    cases.push_back(
        {std::make_unique<ExpPartSelect>("w", 3, 3), Type(SIG_BITVECTOR, Range(0, 0)), {"w"}});
    cases.push_back({std::make_unique<ExpVariableRef>("v", kWord), kWord, {"v"}});
    cases.push_back({std::make_unique<ExpSavedPc>(kWord), kWord, {}});
    cases.push_back({std::make_unique<ExpDSOffset>(Type(SIG_BITVECTOR, Range(1, 0))),
                     Type(SIG_BITVECTOR, Range(1, 0)),
                     {}});
    for (Case &c : cases) {
        const ExpBase &expression = *c.expression;
        SCOPED_TRACE(typeid(expression).name());
        EXPECT_EQ(c.expression->type(), c.type);
        EXPECT_EQ(names(*c.expression), c.variables);
        std::unique_ptr<ExpBase> copy(c.expression->clone());
        // The original is destroyed before the copy is examined, so the copy must own everything
        // it reports.
        c.expression.reset();
        EXPECT_EQ(copy->type(), c.type);
        EXPECT_EQ(names(*copy), c.variables);
        std::unique_ptr<ExpBase> second(copy->clone());
        // Applied to a reference to a polymorphic class, typeid gives the type of the object
        // itself, so a clone that lost its derived class would differ here.
        const ExpBase &secondCopy = *second;
        const ExpBase &firstCopy = *copy;
        EXPECT_EQ(typeid(secondCopy), typeid(firstCopy));
    }
}

// Each clone is made from a temporary that is gone by the end of the statement, so the values read
// below can only come from the copy. The dynamic_cast results borrow from the unique_ptr and must
// not be deleted.
TEST(Expressions, AccessorsSurviveCloning) {
    std::unique_ptr<ExpBase> select(ExpPartSelect("w", 7, 4).clone());
    auto *part = dynamic_cast<ExpPartSelect *>(select.get());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->upper(), 7);
    EXPECT_EQ(part->lower(), 4);
    EXPECT_STREQ(part->operand().c_str(), "w");

    std::unique_ptr<ExpBase> call(ExpFuncExec("R", "F", listOf({"x"}), 2, kBit).clone());
    auto *exec = dynamic_cast<ExpFuncExec *>(call.get());
    ASSERT_NE(exec, nullptr);
    EXPECT_STREQ(exec->resource().c_str(), "R");
    EXPECT_STREQ(exec->function().c_str(), "F");
    EXPECT_EQ(exec->outputIndex(), 2);

    std::unique_ptr<ExpBase> alt(ExpAlternative("c", "t", "e", kBit).clone());
    auto *a = dynamic_cast<ExpAlternative *>(alt.get());
    ASSERT_NE(a, nullptr);
    // The operands differ here, so exchanging them would show. The alternative in the test above
    // uses "a" for both and cannot reveal that.
    EXPECT_STREQ(a->thenOperand().c_str(), "t");
    EXPECT_STREQ(a->elseOperand().c_str(), "e");
}

} // namespace
} // namespace PlgTest
