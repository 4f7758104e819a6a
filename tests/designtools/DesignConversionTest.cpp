// The design conversion: searches, answers, widths, ports, fields and the behaviour sections.
#include "designtools/designfile/DesignConversion.h"
#include "common/tool_error.h"
#include "designtools/designfile/DesignReader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Holds what one conversion leaves behind, whichever way it ends. The parser and the converter
// write diagnostics to one stream, kept in err, while a ToolError ends the run and leaves its
// message in error. After such an error the design is still default-constructed, so a test asserts
// that error is empty before it dereferences a section.
struct Converted {
    dt::rw_design design;
    std::string err;
    std::string error;
};

// Only ToolError is caught, so any other exception reaches the test framework and fails the test.
// What the parser writes to out is dropped.
Converted convert(const std::string &text) {
    Converted result;
    std::ostringstream out, err;
    try {
        const dt::DesignTree tree = dt::rw_parse_design_text(text, out, err);
        // The tree dies at the end of the try block while the design lives on in the result, so
        // the design must not point into the tree.
        result.design = dt::rw_convert_design(tree.root(), err);
    } catch (const orvane::ToolError &error) {
        result.error = error.what();
    }
    // Copied after the try block, so messages written before a throw are kept too.
    result.err = err.str();
    return result;
}

// A design with every section; tests replace one part of it.
std::string design(const std::string &arch, const std::string &resources = "",
                   const std::string &exceptions = "") {
    // The arguments are pasted in as raw text between the braces of their sections, so they must
    // bring balanced braces of their own. An empty resources argument leaves "Resource {  }" with
    // two spaces, and a later test searches for exactly that text.
    return "d { Vorn_workname { w }, Pipeline_architecture { " + arch +
           " }, Port_declaration { entity_name { \"cpu\" }, Port { clk { direction { in }, "
           "width { 1 }, attribute { clock } } } }, Instruction_type { sub_field_name { op }, "
           "width { 31, 0 }, type { R { \"OP-code\" { \"name\" { op }, width { 31, 26 } } } } }, "
           "Instruction { isa { ADD { type { R }, \"OP-code\" { \"binary\" { \"000000\" }, "
           "width { 31, 26 } } } } }, Resource { " +
           resources +
           " }, MOT { mnemonic { ADD { text { \"\" }, clk(1) { \"x\" } } } }, "
           "Exception { " +
           exceptions + " } }";
}

// Two stages need the keywords stage1 and stage2. The three answers differ on purpose: Yes, a
// lower-case no, and a quoted word that is neither.
const std::string kArch = "Number_of_stages { 2 }, stage { stage1 { \"IF,f,fetch\" }, "
                          "stage2 { \"ID,d,decode\" } }, Multi_cycle_interlock { Yes }, "
                          "Data_hazard_interlock { no }, Register_bypass { \"USE\" }";

TEST(DesignConversion, ArchitectureAnswersAndDelaySlots) {
    const Converted plain = convert(design(kArch));
    ASSERT_EQ(plain.error, "");
    // The empty diagnostics show that the lower-case no and the quoted "USE" are both accepted
    // here; below they read as 0 and 1.
    EXPECT_EQ(plain.err, "");
    const dt::rw_arch_parameter &arch = *plain.design.arch;
    EXPECT_EQ(plain.design.stage_count, 2);
    ASSERT_EQ(arch.stages.size(), 2u);
    EXPECT_EQ(arch.stages[1].text, "ID,d,decode");
    EXPECT_EQ(arch.gen_multi_cycle_interlock, 1);
    EXPECT_EQ(arch.gen_data_hazard_interlock, 0);
    EXPECT_EQ(arch.gen_forwarding, 1);
    // Without a Delayed_branch item the slot count is 0.
    EXPECT_EQ(arch.num_of_exec_delay_slot, 0);

    const Converted slots = convert(
        design(kArch + ", Delayed_branch { Yes }, Number_of_exec_delayed_slot { n { 2 } }"));
    EXPECT_EQ(slots.design.arch->num_of_exec_delay_slot, 2);
    // The answer decides, not the number: with No the written count of 2 is ignored and 0 is
    // stored.
    const Converted off =
        convert(design(kArch + ", Delayed_branch { No }, Number_of_exec_delayed_slot { n { 2 } }"));
    EXPECT_EQ(off.design.arch->num_of_exec_delay_slot, 0);

    // Of the three answers only y is unknown, so exactly one message is expected. It goes to the
    // diagnostics stream.
    const Converted invalid =
        convert(design("Number_of_stages { 1 }, stage { stage1 { \"A,b,fetch\" } }, "
                       "Multi_cycle_interlock { y }, Data_hazard_interlock { No }, "
                       "Register_bypass { No }"));
    EXPECT_EQ(invalid.err, "y: invalid answer. \n");
}

TEST(DesignConversion, MissingAndMalformedItems) {
    // Each row breaks one item. In the first, the count of 1 makes the converter look for stage1,
    // so an item called st stops it. In the last two, width and class stand without braces and so
    // have no value to read.
    const struct {
        std::string text;
        const char *error; // empty: the conversion goes on
        const char *err;
    } cases[] = {
        {design("Number_of_stages { 1 }, stage { st { \"A,b,fetch\" } }"),
         "Keyword Error: keyword \"stage1\" is expected.\n", ""},
        {design(kArch, "R1 { use { \"Data Memory\" } }"),
         "RWUTIL resources: cannot find keyword class\n", ""},
        {design(kArch, "R1 { class { m }, classpath { p }, use { u }, parameter { l { "
                       "for_simulation { RT }, for_synthesis { Level9 } } } }"),
         "Level9 is inappropriate abstruction level\n", ""},
        {design(kArch, "R1 { class { m }, classpath { p }, use { u }, parameter { l { "
                       "for_simulation { RT }, for_synthesis { Gate } }, width } }"),
         "Structure Error: Item of parameter is missing!\n ", ""},
        {design(kArch, "R1 { class, use { u } }"), "Structure Error: Item of class is missing!\n ",
         ""},
    };
    for (const auto &c : cases) {
        const Converted result = convert(c.text);
        // Messages are compared whole, including the space that some carry after their newline.
        EXPECT_EQ(result.error, c.error) << c.text;
        // Every row of this table expects no diagnostics: the message that ends the run travels in
        // the exception alone.
        EXPECT_EQ(result.err, c.err) << c.text;
    }
}

// Changes the first occurrence only. If the searched text is gone, because the base design was
// edited, the test fails here and the text comes back unchanged; calling replace with npos would
// throw instead.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The estimator's readers of the sections it reads, in the conversion's order.
Converted readAsEstimator(const std::string &text) {
    Converted result;
    std::ostringstream out;
    try {
        // One stream serves as both out and err, so anything the parser echoes would also show up
        // in the compared diagnostics.
        const dt::DesignTree tree =
            dt::rw_parse_design_text(text, out, out, dt::Dialect::Estimator);
        // The instruction type and the instructions are read only for their messages, and their
        // results are dropped. The order matters when a text has several faults, since the first
        // reader to throw decides the error.
        dt::rw_read_instruction_type(tree.root(), out, dt::Dialect::Estimator);
        dt::rw_read_instructions(tree.root(), out, dt::Dialect::Estimator);
        result.design.resources = dt::rw_read_resources(tree.root(), out, dt::Dialect::Estimator);
    } catch (const orvane::ToolError &error) {
        result.error = error.what();
    }
    result.err = out.str();
    return result;
}

// A keyword is looked up inside its own item: one missing from an item that others follow is
// reported as it is for the last item, never taken from a later item. The estimator reads the
// resources, the instructions and the instruction type alike.
TEST(DesignConversion, KeywordsAreLookedUpInsideTheirOwnItem) {
    // A complete resource that follows the faulty A. It holds every keyword that A lacks, so a
    // lookup that ran on past A would find one here and hide the error.
    const std::string b = "B { class { m2 }, classpath { p2 }, use { u }, parameter { l { "
                          "for_simulation { Behavior }, for_synthesis { RT } } } }";
    // The parameter item is left open, so a row can add more parameters before it closes the item
    // and the resource around it.
    const std::string levels = "parameter { l { for_simulation { RT }, for_synthesis { Gate } }";
    const struct {
        std::string text;
        const char *error; // the message that ends the run; empty when it goes on
        const char *err;   // what is reported on the way
        bool estimator;    // the estimator reads the section too
    } cases[] = {
        // resource
        {design(kArch, "A { klass { m1 }, use { u }, " + levels + " } }, " + b),
         "RWUTIL resources: cannot find keyword class\n", "", true},
        {design(kArch, "A { class { m1 }, use { u }, " + levels + ", bit_width { 32 } } }, " + b),
         "", "RWUTIL resources: cannot find keyword classpath\n", true},
        {design(kArch, "A { class { m1 }, classpath { p }, use { u }, prameter { l { "
                       "for_simulation { RT }, for_synthesis { Gate } } } }, " +
                           b),
         "RWUTIL resources: cannot find keyword parameter\n", "", true},
        // instruction
        {replaced(design(kArch), "isa { ADD { type", "isa { SUB { tipe { R } }, ADD { type"),
         "Structure Error: Item of instruction type is missing!\n ", "", true},
        // instruction type: the type items of the instructions after it are not its formats
        {replaced(design(kArch), "type { R { \"OP-code\" { \"name\"",
                  "tipe { R { \"OP-code\" { \"name\""),
         "RWUTIL instruction_type: cannot find keyword type\n", "", true},
        // port: the entity's name is no later item's
        {replaced(replaced(design(kArch), "entity_name { \"cpu\" }, ", ""), "Resource {  }",
                  "Resource { entity_name { class { m }, classpath { p }, use { u }, " + levels +
                      " } } }"),
         "", "RWUTIL entity: cannot find keyword entity_name\n", false},
        // exception
        {design(kArch, "",
                "E1 { Type { Internal }, Mask { Maskable { No } }, Condition { "
                "Internal_Condition { decode_error } }, Cycles { 1 } }, "
                "E2 { Type { Reset }, Condition { Internal_Condition { \"\" }, rst, Active_Value "
                "{ 1 } }, Cycles { 1 }, MOD { variable { \"\" }, clk(1) { \"\" } } }"),
         "", "Interrupt MOD doesn't exist \n", false},
    };
    // A missing class or parameter ends the run, while a missing classpath is only reported. In
    // the exception row E1 has no MOD but E2 has one, so one message is expected; a lookup that
    // strayed into E2 would give none.
    for (const auto &c : cases) {
        const Converted result = convert(c.text);
        EXPECT_EQ(result.error, c.error) << c.text;
        EXPECT_EQ(result.err, c.err) << c.text;
        // The port and exception rows are left out, because readAsEstimator reads neither section.
        if (c.estimator) {
            const Converted estimated = readAsEstimator(c.text);
            EXPECT_EQ(estimated.error, c.error) << c.text;
            EXPECT_EQ(estimated.err, c.err) << c.text;
        }
    }
}

TEST(DesignConversion, ResourcesKeepTheirOwnParametersAndLevels) {
    const Converted result = convert(design(
        kArch, "A { class { m1 }, classpath { p1 }, use { \"Data Memory\" }, parameter { l { "
               "for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } }, " +
                   std::string("B { class { m2 }, classpath { p2 }, use { u }, parameter { l { "
                               "for_simulation { Behavior }, for_synthesis { RT } } } }")));
    ASSERT_EQ(result.error, "");
    const std::vector<dt::rw_resource> &resources = *result.design.resources;
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].classpath, "p1");
    // The l item holds the levels and is not counted as a parameter, so only bit_width remains.
    EXPECT_EQ(resources[0].parameters.size(), 1u);
    EXPECT_EQ(resources[0].parameters[0].value, "32");
    // B names no parameter besides l; a count of 1 would mean that A's bit_width had leaked into
    // it.
    EXPECT_EQ(resources[1].parameters.size(), 0u);
    EXPECT_EQ(resources[1].sim_level, dt::kBehavior);
    EXPECT_EQ(resources[1].syn_level, dt::kRT);
}

TEST(DesignConversion, PortsWidthsAndFields) {
    // The text has no section but the ports, and the conversion still succeeds, so absent sections
    // are no error.
    const std::string ports = "d { Port_declaration { entity_name { \"cpu\" }, Port { "
                              "a { direction { in }, width { 1 }, attribute { $ } }, "
                              "b { direction { out }, width { 8 }, attribute { x.y } }, "
                              "c { direction { sideways }, width { 2 }, attribute { z } }, "
                              "e { direction { in }, width { \"\" }, attribute { z } }, "
                              "f { direction { in }, width { 4 }, attribute { z } } } } }";
    const Converted result = convert(ports);
    ASSERT_EQ(result.error, "");
    const dt::rw_entity &entity = *result.design.entity;
    // The entity name keeps the quotes it was written with.
    EXPECT_EQ(entity.name, "\"cpu\"");
    ASSERT_EQ(entity.ports.size(), 3u); // the empty width ends the list
    // A width of 1 makes a plain signal rather than a vector, and the attribute $ stands for none.
    EXPECT_EQ(entity.ports[0].is_vector, 0);
    EXPECT_EQ(entity.ports[0].attribute, std::nullopt);
    // The top bit is the width less one: 8 gives 7.
    EXPECT_EQ(entity.ports[1].msb, 7);
    EXPECT_EQ(entity.ports[1].io, dt::kDirOut);
    // An unknown direction does not stop the run; the port is kept as undefined.
    EXPECT_EQ(entity.ports[2].io, dt::kDirUndefined);

    // A width of 0 ends the run, unlike the empty width above, which only ends the port list.
    EXPECT_EQ(convert("d { Port_declaration { entity_name { x }, Port { a { direction { in }, "
                      "width { 0 }, attribute { z } } } } }")
                  .error,
              "Invalid bit-width. \n");

    // The quoted keyword of a field picks the list it joins. The fourth field, keyed "binary", is
    // accepted without an error but does not count as reserved.
    const Converted fields =
        convert("d { Instruction_type { sub_field_name { op }, width { 0, 31 }, type { T { "
                "\"OP-code\" { \"binary\" { \"01\" }, width { 31, 30 } }, "
                "\"Operand\" { \"name\" { r }, width { 29, 29 } }, "
                "\"Reserved\" { \"binary\" { \"0\" }, width { 28, 28 } }, "
                "\"binary\" { \"name\" { q }, width { 3, 3 } } } } } }");
    ASSERT_EQ(fields.error, "");
    const dt::rw_instruction_type &type = *fields.design.instruction_type;
    // The pair 0, 31 rises, so the direction is kTo, and msb is 31 although it is written second.
    EXPECT_EQ(type.width.msb, 31);
    EXPECT_EQ(type.width.direction, dt::kTo);
    EXPECT_EQ(type.types[0].opcode[0].binary, "01");
    EXPECT_EQ(type.types[0].operand[0].name, "r");
    EXPECT_EQ(type.types[0].reserved.size(), 1u);

    // The quotes belong to the keyword: OP-code without them is refused.
    EXPECT_EQ(convert("d { Instruction_type { sub_field_name { op }, width { 7, 0 }, type { T { "
                      "OP-code { \"name\" { r }, width { 7, 0 } } } } } }")
                  .error,
              "Keyword error: OP-code is not opecode or operand\n");
}

TEST(DesignConversion, ExceptionsAndClockSteps) {
    const Converted result = convert(design(
        kArch, "",
        "E1 { Type { External }, Condition { Internal_Condition { \"\" }, irq, Active_Value { 1 } "
        "}, Cycles { 1 } }, "
        "E2 { Type { Internal }, Mask { Maskable { No } }, Condition { Internal_Condition { "
        "decode_error } }, Cycles { 2 }, MOD { variable { \"wire a;\" }, clk(3) { \"\\\\\\\"x\" "
        "}, clk(-1) { \"\" } } }, "
        "E3 { Type { Weird } }"));
    ASSERT_EQ(result.error, "");
    const std::vector<dt::rw_exception> &exceptions = *result.design.exceptions;
    ASSERT_EQ(exceptions.size(), 3u);
    EXPECT_EQ(exceptions[0].type, dt::kExternal);
    // E1 has an empty internal condition, so its condition is the port irq.
    EXPECT_EQ(exceptions[0].condition->kind, dt::kCondPort);
    EXPECT_EQ(exceptions[0].condition->port, "irq");
    EXPECT_FALSE(exceptions[0].mask);
    EXPECT_TRUE(exceptions[0].handler.empty()); // E2's MOD item is E2's own
    EXPECT_EQ(exceptions[1].condition->kind, dt::kCondDecodeError);
    // The variable item comes first in MOD but is no clock step, so handler[0] is clk(3).
    EXPECT_EQ(exceptions[1].handler[0].clock, 3);
    // The design holds three backslashes, a quote and an x between the outer quotes; the outer
    // quotes and the backslashes go, leaving the inner quote and the x.
    EXPECT_EQ(exceptions[1].handler[0].description, "\"x");
    // An empty text gives no description, but the step itself stays in the list.
    EXPECT_EQ(exceptions[1].handler[1].description, std::nullopt);
    // An unknown type is reported, yet the exception keeps its place, so the list still has three
    // entries.
    EXPECT_EQ(exceptions[2].type, dt::kNoException);
    // The first two messages belong to E1, which lacks Mask and MOD. E2 is complete and adds none.
    // The other five come from E3, whose type is unknown and which has no other item.
    EXPECT_EQ(result.err, "RWUTIL exceptionn: cannot find keyword Mask\n"
                          "Interrupt MOD doesn't exist \n"
                          "Interrupt Type doesn't exist.\n"
                          "RWUTIL exceptionn: cannot find keyword Mask\n"
                          "RWUTIL exceptionn: cannot find keyword Condition\n"
                          "Interrupt Cycle doesn't exist \n"
                          "Interrupt MOD doesn't exist \n");

    // A clock step must carry its number in parentheses; a bare clk ends the run.
    EXPECT_EQ(
        convert(design(kArch, "", "E { Cycles { 1 }, MOD { variable { v }, clk { x } } }")).error,
        "Keyword Error: keyword \"clk(N)\" is expected.\n ");
}

} // namespace
