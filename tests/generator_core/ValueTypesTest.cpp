/*
 * Exercises the small value types of the generator core through their public calls: strings,
 * ranges, signal types, literals, port records, pairs and the error classes. Each test builds its
 * own local objects, so the tests share no state and need no particular order. The usual path is
 * to make a value, copy or change it, then check that equality or text reflects exactly that
 * change. Ranges are part of types, and types are part of literals, so a wrong range comparison
 * would surface in the type and record tests too.
 */
#include "generator/core/BinLiteral.h"
#include "generator/core/Pair.h"
#include "generator/core/PortInfo.h"
#include "generator/core/Range.h"
#include "generator/core/ResrcPortPair.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/String.h"
#include "generator/core/Type.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

using namespace Plg;

TEST(StringTest, EmptyAppendAndClear) {
    String s;
    EXPECT_EQ(0, s.length());
    EXPECT_TRUE(s == "");
    ASSERT_NE(nullptr, s.c_str());

    String t("ab");
    // The 1 is a status, not a character count: appending nothing and appending two characters
    // return it as well.
    EXPECT_EQ(1, t.append('x'));
    EXPECT_STREQ("abx", t.c_str());
    EXPECT_EQ(3, t.length());
    EXPECT_EQ(1, t.append(""));
    EXPECT_STREQ("abx", t.c_str());
    EXPECT_EQ(1, t.append(String("yz")));
    EXPECT_STREQ("abxyz", t.c_str());
    EXPECT_EQ(1, t.clear());
    EXPECT_EQ(0, t.length());
    EXPECT_TRUE(String(nullptr) == "");
}

TEST(StringTest, CopiesAreDeep) {
    String a("name");
    String b(a);
    b.append('s');
    EXPECT_STREQ("name", a.c_str());
    a = b;
    // Changing b after the assignment matters: if the two shared one buffer, a would now read
    // "other".
    b.assign("other");
    EXPECT_STREQ("names", a.c_str());
}

TEST(StringTest, SelfAssignmentAndSelfAppendAreSafe) {
    String s("clock");
    String &alias = s;
    s = alias;
    EXPECT_STREQ("clock", s.c_str());
    // The argument points into the string's own buffer, so assign must not free or overwrite that
    // buffer before the text has been copied.
    s.assign(s.c_str());
    EXPECT_STREQ("clock", s.c_str());
    s.assign(s.c_str() + 2); // a tail of its own array
    EXPECT_STREQ("ock", s.c_str());
    // The source is also the target, so its length must be fixed before copying starts: 3
    // characters become 6, then 12 below.
    EXPECT_EQ(1, s.append(s));
    EXPECT_STREQ("ockock", s.c_str());
    EXPECT_EQ(1, s.append(s.c_str()));
    EXPECT_STREQ("ockockockock", s.c_str());
}

TEST(StringTest, ByteOrderAndCaseInsensitiveEquality) {
    EXPECT_TRUE(String("abc") < String("abd"));
    EXPECT_TRUE(String("ab") < String("abc"));
    // Plain byte order: 'B' is 66 and 'a' is 97. An order that ignored case would reverse this
    // pair.
    EXPECT_TRUE(String("B") < String("a"));
    EXPECT_TRUE(String("a") > String("B"));
    EXPECT_FALSE(String("a") < String("a"));
    EXPECT_TRUE(String("a") != String("A"));
    EXPECT_TRUE(String("Clock").equalsIgnoreCase("CLOCK"));
    EXPECT_TRUE(String("Clock").equalsIgnoreCase(String("clock")));
    EXPECT_FALSE(String("Clock").equalsIgnoreCase("Clocks"));
}

TEST(RangeTest, WidthIsZeroWhenReversedAndNeverOverflows) {
    EXPECT_EQ(1, Range().width());
    // 3 - 5 + 1 is -1, so a reversed range needs clamping to 0.
    EXPECT_EQ(0, Range(3, 5).width());
    EXPECT_EQ(0, Range(4, 5).width());
    EXPECT_EQ(1, Range(5, 5).width());
    EXPECT_EQ(8, Range(7, 0).width());
    // The true width is 2^32, which does not fit an int, so the result saturates at INT_MAX.
    EXPECT_EQ(INT_MAX, Range(INT_MAX, INT_MIN).width());
    EXPECT_EQ(0, Range(INT_MIN, INT_MAX).width());
    EXPECT_EQ(INT_MAX, Range(INT_MAX - 1, 0).width());
}

TEST(TypeTest, EqualityAndCompatibility) {
    const Type bit;
    const Type vector0(SIG_BITVECTOR, Range(0, 0));
    EXPECT_EQ(SIG_BIT, bit.kind());
    EXPECT_EQ(1, bit.width());
    EXPECT_FALSE(bit == vector0);
    EXPECT_FALSE(bit.isCompatible(vector0));

    const Type low(SIG_BITVECTOR, Range(7, 0));
    const Type high(SIG_BITVECTOR, Range(15, 8));
    // Compatibility looks at kind and width, here 8 bits each; equality also needs the same
    // bounds.
    EXPECT_TRUE(low.isCompatible(high));
    EXPECT_FALSE(low == high);
    EXPECT_TRUE(low == Type(SIG_BITVECTOR, Range(7, 0)));
}

TEST(RecordTest, MemberwiseEquality) {
    BinLiteral a("0101", Type(SIG_BITVECTOR, Range(3, 0)));
    BinLiteral b = a;
    EXPECT_TRUE(a == b);
    // type() and range() must hand out references into b: with copies, b would keep [3:0] and
    // still equal a.
    b.type().range().setLsb(1);
    EXPECT_FALSE(a == b);

    PortInfo p;
    EXPECT_EQ(DIR_IN, p.direction());
    EXPECT_EQ(PORT_DATA, p.attribute());
    p.setName("CLK");
    p.setAttribute(PORT_CLOCK);
    PortInfo q(p);
    EXPECT_TRUE(q.isClock());
    EXPECT_TRUE(p == q);
    q.setDirection(DIR_OUT);
    EXPECT_FALSE(p == q);

    EXPECT_TRUE(ResrcPortPair("gpr", "d") == ResrcPortPair("gpr", "d"));
    EXPECT_FALSE(ResrcPortPair("gpr", "d") == ResrcPortPair("gpr", "q"));

    int x = 1, y = 1;
    EXPECT_TRUE((Pair<String, int *>("a", &x) == Pair<String, int *>("a", &x)));
    // The pointers are compared by address: x and y both hold 1, yet the pairs differ. The extra
    // parentheses keep the template's comma from splitting the macro argument.
    EXPECT_FALSE((Pair<String, int *>("a", &x) == Pair<String, int *>("a", &y)));
    EXPECT_EQ(0, (Pair<int, String>().first()));
}

TEST(ErrorTest, Messages) {
    try {
        throw InternalError("main", 434);
    } catch (const RunTimeError &e) {
        EXPECT_STREQ("internal error.\ndetected location: main(434).", e.what());
    }
    try {
        throw MemoryError();
    } catch (const RunTimeError &e) {
        EXPECT_STREQ("out of memory.", e.what());
    }
    EXPECT_STREQ("internal error.", InternalError(nullptr, 1).what());

    // The message is bounded by its buffer however long the unit name.
    const std::string longName(5000, 'u');
    // The text is cut to kMessageSize - 1 characters, which leaves one byte for the terminator.
    InternalError big(longName.c_str(), 7);
    EXPECT_EQ(size_t(InternalError::kMessageSize - 1), std::strlen(big.what()));
}
