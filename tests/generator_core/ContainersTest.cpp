/*
 * Pins down the behaviour of the generator's own List, Map and Set. Operations that change a
 * container report 1 or 0, and iterators are walked with atEnd() and next(). The walk order is
 * what much of the checking is about: append order for List, first insertion for Map, ascending
 * keys for Set, and creation order for Set keys that point to Sequenced objects. Small helpers
 * turn a walk into a vector, so that contents and order are compared in one step.
 */
#include "generator/core/BinLiteral.h"
#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/Pair.h"
#include "generator/core/ResrcPortPair.h"
#include "generator/core/Sequenced.h"
#include "generator/core/Set.h"
#include "generator/core/String.h"
#include "generator/core/Type.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Plg;

namespace {

// Serves both Map and Set, because get() yields a pointer to the key in either; the key type needs
// c_str().
template <class Container> std::vector<std::string> keysOf(const Container &c) {
    std::vector<std::string> out;
    for (auto it = c.begin(); !it.atEnd(); it.next())
        out.push_back(it.get()->c_str());
    return out;
}

std::vector<int> elementsOf(const List<int> &list) {
    std::vector<int> out;
    for (auto it = list.begin(); !it.atEnd(); it.next())
        out.push_back(*it.get());
    return out;
}

// The id equals the position in which the test creates the object, so the walk order can be read
// from it; the sequence number itself comes from the base.
struct Edge : Sequenced {
    int id;
    explicit Edge(int i) : id(i) {}
};

} // namespace

TEST(ListTest, OrderRemoveAndTail) {
    List<int> list;
    EXPECT_EQ(0, list.clear());
    // On an empty list begin() is already at the end, and removing there reports 0.
    EXPECT_EQ(0, list.remove(list.begin()));
    for (int v : {3, 1, 2})
        EXPECT_EQ(1, list.pushBack(v));
    EXPECT_EQ((std::vector<int>{3, 1, 2}), elementsOf(list));

    // Removing the tail makes the previous node the tail.
    EXPECT_EQ(1, list.remove(list.find(2)));
    // If the list still held the removed node as its tail, this element would be linked behind it
    // and be missing from the walk.
    list.pushBack(9);
    EXPECT_EQ((std::vector<int>{3, 1, 9}), elementsOf(list));
    EXPECT_EQ(1, list.remove(list.begin()));
    EXPECT_EQ((std::vector<int>{1, 9}), elementsOf(list));
    EXPECT_TRUE(list.find(42).atEnd());

    // A node of another list is refused.
    List<int> other;
    other.pushBack(1);
    // Both lists contain the value 1, so the refusal has to depend on which list the node belongs
    // to, not on its value.
    EXPECT_EQ(0, list.remove(other.begin()));
    EXPECT_EQ(2, list.size());

    EXPECT_EQ(1, list.clear());
    EXPECT_EQ(0, list.size());
    EXPECT_TRUE(list.begin().atEnd());
}

TEST(ListTest, CopyAssignEqualityAndPointerFind) {
    List<int> a;
    for (int v : {5, 6, 7})
        a.pushBack(v);
    List<int> b(a);
    EXPECT_TRUE(a == b);
    b.pushBack(8);
    // If the copy shared its nodes with `a`, both would now hold 8 and still compare equal.
    EXPECT_FALSE(a == b);
    // Assignment returns a status, not a reference to the list.
    EXPECT_EQ(1, (b = a));
    EXPECT_EQ((std::vector<int>{5, 6, 7}), elementsOf(b));
    List<int> &alias = b;
    // Self-assignment through a reference: clearing the target before copying would lose the
    // elements.
    b = alias;
    EXPECT_EQ((std::vector<int>{5, 6, 7}), elementsOf(b));

    // Pointer elements match the identical pointer only.
    String x("same"), y("same");
    List<String *> pointers;
    pointers.pushBack(&x);
    EXPECT_TRUE(pointers.find(&y).atEnd());
    EXPECT_FALSE(pointers.find(&x).atEnd());

    // Iterators stop at the end and stay there.
    auto it = a.begin();
    it.next();
    it.next();
    // The third step passes the last element, 7; the fourth, below, starts from the end.
    it.next();
    EXPECT_TRUE(it.atEnd());
    it.next();
    EXPECT_EQ(nullptr, it.get());
}

TEST(MapTest, FirstEntryWinsAndOrderIsFirstInsertion) {
    Map<String, int> map;
    EXPECT_EQ(1, map.insert("c", 1));
    EXPECT_EQ(1, map.insert("a", 2));
    EXPECT_EQ(1, map.insert("b", 3));
    // The refused insert must leave the first value, 1, in place, as the lookup below confirms.
    EXPECT_EQ(0, map.insert("c", 4));
    EXPECT_EQ(3, map.size());
    EXPECT_EQ(1, *map.find("c").value());
    EXPECT_EQ((std::vector<std::string>{"c", "a", "b"}), keysOf(map));

    auto missing = map.find("z");
    EXPECT_TRUE(missing.atEnd());
    EXPECT_EQ(nullptr, missing.get());
    EXPECT_EQ(nullptr, missing.value());

    // Values change in place through the iterator.
    *map.find("a").value() = 20;
    EXPECT_EQ(20, *map.find("a").value());
}

TEST(MapTest, EraseClearCopy) {
    Map<int, String> map;
    EXPECT_EQ(0, map.clear());
    EXPECT_EQ(0, map.erase(map.begin()));
    for (int k = 0; k < 100; ++k)
        map.insert(k, String("v"));
    // Erase every other entry; the rest keep their order and stay findable.
    for (int k = 0; k < 100; k += 2)
        EXPECT_EQ(1, map.erase(map.find(k)));
    EXPECT_EQ(50, map.size());
    // The keys left are 1, 3, 5 up to 99, hence 50 entries and steps of two.
    int expected = 1;
    for (auto it = map.begin(); !it.atEnd(); it.next(), expected += 2)
        EXPECT_EQ(expected, *it.get());
    EXPECT_TRUE(map.find(4).atEnd());
    EXPECT_FALSE(map.find(5).atEnd());
    // An erased key can be inserted again; it goes to the end.
    EXPECT_EQ(1, map.insert(4, String("again")));
    Map<int, String> copy(map);
    // 50 entries survived the erasing and the new key 4 makes 51.
    EXPECT_EQ(51, copy.size());
    EXPECT_EQ(4, *copy.find(4).get());
    int last = -1;
    for (auto it = copy.begin(); !it.atEnd(); it.next())
        last = *it.get();
    // Key 4 would come early in numeric order; finding it last shows that the copy keeps insertion
    // order too.
    EXPECT_EQ(4, last);

    // An entry of another map is refused.
    EXPECT_EQ(0, map.erase(copy.find(5)));
    EXPECT_EQ(51, map.size());

    Map<int, String> assigned;
    assigned.insert(1000, "x");
    EXPECT_EQ(1, (assigned = map));
    // Assignment replaces the old contents and does not merge into them.
    EXPECT_TRUE(assigned.find(1000).atEnd());
    EXPECT_EQ(51, assigned.size());
    Map<int, String> &alias = assigned;
    assigned = alias;
    EXPECT_EQ(51, assigned.size());

    EXPECT_EQ(1, map.clear());
    EXPECT_TRUE(map.find(5).atEnd());
    // Key 5 was present before clear(), so a leftover entry would make this insert return 0.
    EXPECT_EQ(1, map.insert(5, "back"));
}

TEST(SetTest, AscendingOrderDuplicatesEraseCopy) {
    Set<String> set;
    EXPECT_EQ(0, set.clear());
    EXPECT_EQ(0, set.erase(set.begin()));
    for (const char *k : {"c", "a", "b", "B", "ab", "abc"})
        EXPECT_EQ(1, set.insert(k));
    // Unlike Map, inserting a key that is already present reports 1; the size below shows that
    // nothing was added.
    EXPECT_EQ(1, set.insert("a"));
    EXPECT_EQ(6, set.size());
    // Ordering is by character code, so "B" precedes "a", and a prefix such as "ab" comes before
    // "abc".
    EXPECT_EQ((std::vector<std::string>{"B", "a", "ab", "abc", "b", "c"}), keysOf(set));

    // A node with two children whose successor has a right child (shape of an unbalanced
    // tree: m, then d and t, then p under t, then r to the right of p).
    Set<String> tree;
    for (const char *k : {"m", "d", "t", "p", "r", "a", "z"})
        tree.insert(k);
    // In that shape p is the next key after m. When p takes the place of m, r must be attached to
    // t again, or it would drop out of the walk.
    EXPECT_EQ(1, tree.erase(tree.find("m")));
    EXPECT_EQ((std::vector<std::string>{"a", "d", "p", "r", "t", "z"}), keysOf(tree));
    // The iterator is at the end of a different set, and nothing is erased.
    EXPECT_EQ(0, tree.erase(set.find("zz")));

    Set<String> copy(tree);
    EXPECT_EQ(keysOf(tree), keysOf(copy));
    copy.insert("q");
    // Adding "q" to the copy must not reach the source, which keeps its six keys.
    EXPECT_EQ(6, tree.size());
    EXPECT_EQ(1, (tree = copy));
    EXPECT_EQ(7, tree.size());
    Set<String> &alias = tree;
    tree = alias;
    EXPECT_EQ(7, tree.size());
    EXPECT_FALSE(tree.find("q").atEnd());
    EXPECT_TRUE(tree.find("n").atEnd());
}

TEST(SetTest, PointerKeysFollowCreationOrderNotAddresses) {
    // Objects made in one order at addresses that are likely reversed: the set still walks
    // them in creation order.
    std::vector<std::unique_ptr<Edge>> edges;
    for (int i = 0; i < 8; ++i)
        edges.push_back(std::make_unique<Edge>(i));
    Set<Edge *> set;
    // Inserted last to first, so that plain insertion order could not pass for creation order.
    for (int i = 7; i >= 0; --i)
        set.insert(edges[i].get());
    int expected = 0;
    for (auto it = set.begin(); !it.atEnd(); it.next())
        EXPECT_EQ(expected++, (*it.get())->id);
    // Reaching 8 proves that the loop visited all the edges; an empty walk would otherwise pass.
    EXPECT_EQ(8, expected);
    EXPECT_FALSE(set.find(edges[3].get()).atEnd());

    Edge copied(*edges[0]);
    // A copy draws a number of its own, above that of the last edge made, and does not take over
    // that of its source.
    EXPECT_GT(copied.sequenceNumber(), edges[7]->sequenceNumber());
}

TEST(MapTest, CompositeKeysMatchByMemberEquality) {
    Map<ResrcPortPair, int> connections;
    connections.insert(ResrcPortPair("gpr", "d"), 1);
    EXPECT_EQ(0, connections.insert(ResrcPortPair("gpr", "d"), 2));
    EXPECT_EQ(1, *connections.find(ResrcPortPair(String("gpr"), String("d"))).value());

    Map<Pair<Type, int>, int> byType;
    byType.insert(Pair<Type, int>(Type(SIG_BITVECTOR, Range(7, 0)), 1), 10);
    // Both ranges are eight bits wide, but [8:1] and [7:0] are different types, so equal width is
    // not enough for a match.
    EXPECT_TRUE(byType.find(Pair<Type, int>(Type(SIG_BITVECTOR, Range(8, 1)), 1)).atEnd());
    EXPECT_FALSE(byType.find(Pair<Type, int>(Type(SIG_BITVECTOR, Range(7, 0)), 1)).atEnd());

    List<int> operands;
    operands.pushBack(1);
    operands.pushBack(2);
    Map<List<int>, int> shared;
    shared.insert(operands, 5);
    // A separate list with the same elements finds the entry, so list keys match by content.
    List<int> same(operands);
    EXPECT_EQ(5, *shared.find(same).value());

    Map<BinLiteral, int> literals;
    literals.insert(BinLiteral("01", Type(SIG_BITVECTOR, Range(1, 0))), 3);
    // The digits and the width agree; only the bounds of the range differ.
    EXPECT_TRUE(literals.find(BinLiteral("01", Type(SIG_BITVECTOR, Range(2, 1)))).atEnd());
}
