// The register-class model as the register macros show it: class order, letters, numbering,
// and the descriptions it refuses.
#include "QuillonTestSupport.h"

#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/ExchangeOrder.h"
#include "compilergen/writers/RegisterClassModel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using qgtest::description;
using qgtest::runQuillon;

using qgtest::macro;

// The enum_reg_class macro of the classes between NO_REGS and ALL_REGS, in this order.
std::string enumRegClass(const std::vector<std::string> &classes) {
    // The callers pass bare class names; "_REGS" is added here, and NO_REGS, ALL_REGS and
    // LIM_REG_CLASSES are fixed. The result is compared for equality, so one class too many or in
    // another place fails the test.
    std::string text = "/* enum reg_class */\nenum reg_class\n{\nNO_REGS,\n";
    for (const std::string &name : classes)
        text += name + "_REGS,\n";
    return text + "ALL_REGS,\nLIM_REG_CLASSES\n};\n\n";
}

// The banks below refer to these types by name. W is 32 bits wide and shows up as SImode in the
// mode macro, B is 8 bits wide and shows up as QImode, so a description without this prefix would
// leave its banks with undefined types.
const std::string kTypes = "<register_type length=\"32\">W</register_type>"
                           "<register_type length=\"8\">B</register_type>";

// Registers are numbered in bank order: r0 to r31 take 0 to 31, a0 to a3 take 32 to 35, and sp
// takes 36. Classes are listed by rising size instead: SP has 1 register, ACC 2, AR 4 and GR 32.
TEST(QuillonRegisters, ClassOrderLettersAndNumbers) {
    const auto run = runQuillon(description(
        kTypes +
            "<register_bank type=\"W\" size=\"32\" prefix=\"r\">GR</register_bank>"
            "<register_bank type=\"B\" size=\"4\" prefix=\"a\" base=\"true\">AR</register_bank>"
            "<register_bank type=\"B\" size=\"1\" prefix=\"sp\" letter=\"r\">SP</register_bank>"
            "<register_group name=\"acc\">  r0,r1 </register_group>",
        ""));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(macro(run.out, "__enum_reg_class__"), enumRegClass({"SP", "ACC", "AR", "GR"}));
    // SP declares its own letter r. The other classes take a, b and c in class order, so adding a
    // smaller class without a letter shifts the letters of the classes after it.
    EXPECT_EQ(macro(run.out, "__REG_CLASS_FROM_LETTER__"),
              "/* REG_CLASS_FROM_LETTER */\n#define REG_CLASS_FROM_LETTER(C)  ( \\\n"
              "  (C) == 'r' ? SP_REGS : \\\n  (C) == 'a' ? ACC_REGS : \\\n"
              "  (C) == 'b' ? AR_REGS : \\\n  (C) == 'c' ? GR_REGS : \\\n  NO_REGS)\n\n");
    const std::string contents = macro(run.out, "__REG_CLASS_CONTENTS__");
    // A mask is written in 32-bit words with the lowest registers first. Bits 0 and 1 stand for r0
    // and r1, which gives 0x3. The blanks around the group's text are dropped before its names are
    // looked up.
    EXPECT_NE(contents.find("{ 0x00000003, 0x00000000,  }, /* ACC_REGS */ \\\n"),
              std::string::npos);
    // Register 36 falls in the second word at bit 36 - 32 = 4, hence 0x10. ALL_REGS fills that
    // word up to the same bit, hence 0x1F.
    EXPECT_NE(contents.find("{ 0x00000000, 0x00000010,  }, /* SP_REGS */ \\\n"), std::string::npos);
    EXPECT_NE(contents.find("{ 0xFFFFFFFF, 0x0000001F,  }, /* ALL_REGS */ \\\n"),
              std::string::npos);
    // 32 + 4 + 1 registers, the base bank included.
    EXPECT_EQ(macro(run.out, "__FIRST_PSEUDO_REGISTER__"), "#define FIRST_PSEUDO_REGISTER 37");
    // The base bank adds no entries and no mode clause, but shifts the numbers after it.
    EXPECT_EQ(macro(run.out, "__FIXED_REGISTERS__").size(), 2u * 33);
    EXPECT_EQ(macro(run.out, "__HARD_REGNO_MODE_OK__"),
              "\tif( mode == SImode && regno >= 0 && regno < 32)\n\t\treturn 1;\n"
              "\tif( mode == QImode && regno >= 36 && regno < 37)\n\t\treturn 1;\n");
    // r0 and r1 are in both ACC and GR and are given the smaller class, while r2 is in GR alone. A
    // bank of one register uses its bare prefix, so the last entry is sp and not sp0.
    const std::string regno = macro(run.out, "__ENUM_REGNO_REG_CLASS__");
    EXPECT_NE(regno.find("enum reg_class  tiny_regno_reg_class[] = {\nACC_REGS, /*r0*/\n"
                         "ACC_REGS, /*r1*/\nGR_REGS, /*r2*/\n"),
              std::string::npos);
    EXPECT_NE(regno.find("SP_REGS, /*sp*/\n};\n"), std::string::npos);
}

// A group's copy in a register carries the group's piece count, by which the register's classes
// are ordered, while the class itself lists each register once.
TEST(QuillonRegisters, GroupsJoinByNameWithTheirPieceCount) {
    const auto run = runQuillon(
        description(kTypes + "<register_bank type=\"W\" size=\"4\" prefix=\"r\">GR</register_bank>"
                             "<register_group name=\"dup\">r0,r0,r0,r0,r0</register_group>"
                             "<register_group name=\"two\">r0,r1</register_group>"
                             "<register_group name=\"gr\">r3</register_group>",
                    ""));
    ASSERT_EQ(run.status, 0) << run.err;
    // The enum goes by distinct registers: DUP has 1, TWO has 2 and GR has 4. The group "gr" gives
    // no class of its own, because its upper-cased name is that of the bank GR.
    EXPECT_EQ(macro(run.out, "__enum_reg_class__"), enumRegClass({"DUP", "TWO", "GR"}));
    const std::string contents = macro(run.out, "__REG_CLASS_CONTENTS__");
    // Five mentions of r0 set one bit.
    EXPECT_NE(contents.find("{ 0x00000001,  }, /* DUP_REGS */"), std::string::npos) << contents;
    // r3 was already in the bank, so joining the group to it leaves the mask at four bits.
    EXPECT_NE(contents.find("{ 0x0000000F,  }, /* GR_REGS */"), std::string::npos) << contents;
    EXPECT_NE(contents.find("{ 0x0000000F,  }, /* ALL_REGS */"), std::string::npos) << contents;
    // r0 is in DUP with a piece count of 5 and in TWO with a count of 2, so it is given TWO_REGS,
    // although DUP is the smaller class and comes first in the enum.
    EXPECT_EQ(macro(run.out, "__ENUM_REGNO_REG_CLASS__"),
              "/* enum reg_class regno_reg_class[] */\nenum reg_class  tiny_regno_reg_class[] = {\n"
              "TWO_REGS, /*r0*/\nTWO_REGS, /*r1*/\nGR_REGS, /*r2*/\nGR_REGS, /*r3*/\n};\n");
}

// Refused models write nothing; a model whose classes outnumber the letters is written in
// full and fails the run. Both modes build the model.
TEST(QuillonRegisters, RegisterErrors) {
    // Gives `count` classes of one register each. The prefixes differ, so no two banks define the
    // same register and the number of classes is all that varies.
    auto banks = [](int count) {
        std::string text = kTypes;
        for (int i = 0; i < count; ++i)
            text += "<register_bank type=\"W\" size=\"1\" prefix=\"x" + std::to_string(i) + "\">B" +
                    std::to_string(i) + "</register_bank>";
        return text;
    };
    // 30 banks still pass. Each bank beyond that adds one more copy of the message, so 31 banks
    // give one and 32 give two. In the group "odd" the blank after the comma stays part of the
    // name, which is why " r1" is refused and the message shows two spaces.
    const struct {
        std::string registers;
        const char *err;
        int status;
        // Kept apart from the status, since a run with too many classes returns 1 and still writes
        // its output.
        bool written;
    } cases[] = {
        {kTypes + "<register_bank type=\"W\" size=\"2\" prefix=\"r\">GR</register_bank>"
                  "<register_group name=\"odd\">r0, r1</register_group>",
         "Error: Illegal register name in the register group odd:  r1\n", 1, false},
        {kTypes + "<register_bank type=\"W\" size=\"2\" prefix=\"r\">GR</register_bank>"
                  "<register_bank type=\"B\" size=\"2\" prefix=\"r\">HR</register_bank>",
         "Error: register r0 is defined by the banks GR and HR differently.\n", 1, false},
        {kTypes + "<register_bank type=\"W\" size=\"100000000\" prefix=\"r\">GR</register_bank>",
         "Error: register bank GR: size 100000000 is out of range.\n", 1, false},
        {banks(30), "", 0, true},
        {banks(31), "Error: too many register banks and register groups.\n", 1, true},
        {banks(32),
         "Error: too many register banks and register groups.\n"
         "Error: too many register banks and register groups.\n",
         1, true},
    };
    const std::string nop = "<insn><mnemonic>nop</mnemonic><syntax>nop</syntax>"
                            "<field type=\"opcode\" length=\"16\">op</field><input/><output/>"
                            "<description>n</description></insn>";
    // The same table serves both modes: neither the messages nor the status may depend on what is
    // being written.
    for (const char *mode : {"--compiler", "--behavior-template"}) {
        for (const auto &c : cases) {
            const auto run = runQuillon(description(c.registers, nop), {mode});
            EXPECT_EQ(run.status, c.status) << mode << ": " << c.err;
            EXPECT_EQ(run.err, c.err) << mode;
            EXPECT_EQ(!run.out.empty(), c.written) << mode << ": " << c.err;
        }
    }
}

// Classes of one size keep the order the exchange sort has always given them, which is not
// their declaration order: the first bank is carried past the others to NO_REGS's place.
TEST(QuillonRegisters, ClassesOfOneSizeInTheExchangeOrder) {
    // In the exchange sort the first item is swapped with the first smaller one it meets. With B0,
    // B1 and NO_REGS of sizes 1, 1 and 0, B0 and NO_REGS change places and the result is NO_REGS,
    // B1, B0. Twenty banks behave alike: B1 to B19 keep their order and B0 ends up last.
    std::string banks = kTypes;
    std::vector<std::string> order;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "B" + std::to_string(i);
        banks += "<register_bank type=\"W\" size=\"1\" prefix=\"x" + std::to_string(i) + "\">" +
                 name + "</register_bank>";
        if (i > 0)
            order.push_back(name);
    }
    order.push_back("B0");
    const auto run = runQuillon(description(banks, ""));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(macro(run.out, "__enum_reg_class__"), enumRegClass(order));
}

// The exchange sort itself, the order the class lists must keep.
template <typename T> void exchangeSort(std::vector<T> &items) {
    // Equal sizes are not swapped, but a swap can carry an item past its equals, so the sort is
    // not stable: (1,0), (1,1), (0,2) becomes (0,2), (1,1), (1,0). Replacing it with std::sort or
    // std::stable_sort would change the expected order.
    for (std::size_t j = 0; j < items.size(); ++j)
        for (std::size_t i = j; i < items.size(); ++i)
            if (items[i].first < items[j].first)
                std::swap(items[i], items[j]);
}

TEST(QuillonRegisters, ExchangeOrderOfManyItems) {
    // (size, position) pairs: sizes from a few values, positions telling equal sizes apart.
    std::mt19937 random(7);
    // The generator has a fixed seed, so a failing round can be repeated. The first 100 rounds
    // cover each length from 0 to 99, empty and single-item lists included; later rounds draw a
    // length of up to 299.
    for (int round = 0; round < 400; ++round) {
        const int length = round < 100 ? round : static_cast<int>(random() % 300);
        // At most six different sizes keep ties frequent, and ties are where the exchange order
        // differs from a stable one.
        const int sizes = 1 + static_cast<int>(random() % 6);
        std::vector<std::pair<int, int>> items;
        for (int i = 0; i < length; ++i)
            items.emplace_back(static_cast<int>(random() % sizes), i);
        std::vector<std::pair<int, int>> expected = items;
        exchangeSort(expected);
        qg::exchangeOrder(items, [](const std::pair<int, int> &item) { return item.first; });
        ASSERT_EQ(items, expected) << "round " << round;
    }
}

TEST(QuillonRegisters, ModeForWidth) {
    // The widths sit at the edges: 15 is still QI and 16 is HI, 0 gives HI and not QI, and 129,
    // one past TI, gives VOID.
    const std::pair<int, const char *> cases[] = {{8, "QI"},   {15, "QI"},   {16, "HI"},
                                                  {0, "HI"},   {32, "SI"},   {64, "DI"},
                                                  {128, "TI"}, {129, "VOID"}};
    for (const auto &c : cases)
        EXPECT_EQ(qg::RegisterClassModel::mode_for_width(c.first), c.second) << c.first;
}

TEST(QuillonStrings, SplitJoinTrim) {
    std::vector<std::string> pieces;
    qg::split("r0,r1,,r2", ',', pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"r0", "r1", "", "r2"}));
    // An empty text still yields one empty piece, just as the double comma above keeps its empty
    // piece.
    pieces.clear();
    qg::split("", ',', pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{""}));
    // The starting "x" shows that join replaces the old content; joining an empty list therefore
    // leaves an empty string.
    std::string joined = "x";
    qg::join({"r0", "r1", "r2"}, joined, ", ");
    EXPECT_EQ(joined, "r0, r1, r2");
    qg::join({}, joined, ", ");
    EXPECT_EQ(joined, "");
    // Outer blanks are dropped, and each inner blank becomes its own underscore, so two blanks
    // give two.
    std::string text = " add  imm ";
    qg::to_identifier(text);
    EXPECT_EQ(text, "add__imm");
    text = "\tab\n";
    qg::trim(text);
    EXPECT_EQ(text, "ab");
    text = "a_1b";
    qg::to_upper(text);
    EXPECT_EQ(text, "A_1B");
    EXPECT_EQ(qg::int_to_string(-5), "-5");
}

} // namespace
