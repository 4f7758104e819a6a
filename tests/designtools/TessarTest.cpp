// tessar in-process on small designs: the files it writes, and the designs it refuses
// without touching an older pair of files.
#include "designtools/tessar/Tessar.h"

#include "common/description_names.h"
#include "common/tool_error.h"
#include "designtools/tessar/EncodingCheck.h"

#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Answers the database's questions by name alone, so a test picks a behaviour by editing a model
// or parameter name into the design. Nothing but the counter changes between calls, so the same
// question gets the same answer each time; what the tests see differ comes from the design.
class FakeModels : public dt::ModelLookup {
public:
    int questions = 0; // every question asked, of any kind
    // Finds every name but "nomodel", the one that brings out the refusal of a model missing from
    // the database. The "/db/" prefix has to agree with the paths that modelTexts() compares; if
    // it changed here alone, the special models there would all get the default answer.
    std::optional<std::string> search(const std::string &model) override {
        ++questions;
        if (model == "nomodel")
            return std::nullopt;
        return "/db/" + model;
    }
    // Judges the key alone; level and value play no part. In kBase the resource IM carries refused
    // { 1 } beside w { 8 }, and its description is expected to keep just "w=8 ". A resource whose
    // single parameter is refused is an error, which the DM case with refused { 8 } shows.
    bool acceptsParameter(const std::string &, int, const std::string &key,
                          const std::string &) override {
        ++questions;
        return key != "refused";
    }
    // Model "m" refuses w=9 beside v; the read() output of model "one" is a single bit, that
    // of every other model bits 7 to 0; model "noread" has no read(), the read() output of model
    // "strayread" is no port of it.
    dt::ModelTexts modelTexts(const std::string &modelPath, int,
                              const std::string &parameters) override {
        ++questions;
        // Both keys have to be there: "w=9 v=1" is refused, while w=9 alone falls through to the
        // default answer. acceptsParameter() takes each of the two keys, so this refusal can come
        // only from asking about the parameters as a whole. The first value, 12, is the status
        // that the tests expect to be reported as refused parameters.
        if (modelPath == "/db/m" && parameters.find("w=9") != std::string::npos &&
            parameters.find("v=") != std::string::npos)
            return dt::ModelTexts{12, "", ""};
        // Status 77 is not taken as a refusal of the parameters, unlike 12 above. A mask bit
        // checked against this model is written unjudged, which MaskBitsTheModelAllowsAreWritten
        // relies on.
        if (modelPath == "/db/notemp")
            return dt::ModelTexts{77, "", ""};
        // The port q is still listed and the write function is well formed, so the lack of a read
        // function is the one thing a caller can object to.
        if (modelPath == "/db/noread")
            return dt::ModelTexts{0, "q out bit data\n", "function write { input { bit q ; } }\n"};
        // The read function has exactly one output, but it is z while the port list names q alone.
        // A check that merely counted outputs would let this through.
        if (modelPath == "/db/strayread")
            return dt::ModelTexts{0, "q out bit data\n", "function read { output { bit z ; } }\n"};
        // The output has no range, so it is one bit wide: mask bit 0 exists and bit 1 does not,
        // and as instruction register it is 1 bit against the 8 of the instructions.
        if (modelPath == "/db/one")
            return dt::ModelTexts{0, "q out bit data\n",
                                  "function read { output { bit q ; } }\n"};
        // The default lists what kBase connects to: addr2mem, reached by port a as DM.addr2mem,
        // and data2cpu, reached by port q as IM.data2cpu. Taking either out would make the base
        // design itself fail. The comment and the empty input and protocol blocks in the function
        // text make the reader find the output among other things. The range [7:0] gives the 8
        // bits that the instruction register needs.
        return dt::ModelTexts{0,
                              "d in bit_vector 7 0 data\nq out bit_vector 7 0 data\n"
                              "addr2mem out bit_vector 7 0 data\ndata2cpu in bit data\n",
                              "/* read */ function read { input { } output { bit [7:0] q ; } "
                              "protocol { } }\n"};
    }
};

// The accepted design from which nearly all cases are cut by edit(), so its spelling, spacing and
// line breaks are part of the tests. Messages that begin with a number count from "cpu {" as 1,
// the comment before it not being counted: Number_of_stages is expected at 4. Adding or removing a
// line shifts those numbers. Being a raw string, it passes backslashes on as they stand; the
// quotes in NOP have one before them and those in INT three, and both are expected as plain quotes
// in the description.
const char *const kBase = R"(// design
cpu {
  Vorn_workname { cpu },
  Pipeline_architecture {
    Number_of_stages { 2 },
    stage { stage1 { "IF,f,fetch" }, stage2 { "ID,d,decode&register_read" } },
    Multi_cycle_interlock { Yes }, Data_hazard_interlock { No }, Register_bypass { No },
    Delayed_branch { No }
  },
  Port_declaration {
    entity_name { "top" },
    Port {
      clk { direction { in }, width { 1 }, attribute { clock } },
      rst { direction { in }, width { 1 }, attribute { reset } },
      a { direction { out }, width { 8 }, attribute { data_memory_address_bus } },
      q { direction { in }, width { 1 }, attribute { IM.data2cpu } }
    }
  },
  Instruction_type {
    sub_field_name { op },
    width { 7, 0 },
    type {
      T { "OP-code" { "binary" { "10" }, width { 7, 6 } },
          "Operand" { "name" { bin000 }, width { 5, 3 } },
          "Operand" { "name" { r }, width { 2, 2 } },
          "Reserved" { "binary" { "00" }, width { 1, 0 } } }
    }
  },
  Instruction { isa { NOP { type { T }, "OP-code" { "binary" { "10" }, width { 7, 6 } } } } },
  Resource {
    IM { class { m }, classpath { p }, use { "Inst. Memory" },
         parameter { l { for_simulation { RT }, for_synthesis { Behavior } }, w { 8 }, refused { 1 } } },
    DM { class { m }, classpath { p }, use { "Data Memory" },
         parameter { l { for_simulation { Gate }, for_synthesis { Gate } }, w { 8 } } },
    IR { class { m }, classpath { p }, use { "Inst. Register" },
         parameter { l { for_simulation { RT }, for_synthesis { RT } }, w { 8 } } },
    PC { class { m }, classpath { p }, use { "Prog. Counter" },
         parameter { l { for_simulation { RT }, for_synthesis { RT } }, w { 8 } } }
  },
  MOT { mnemonic { NOP { text { "wire x;" },
    clk(1) { "y = \"1\";" },
    clk(2) { "wire a;
wire b;

a = b;" } } } },
  Exception {
    RST { Type { Reset }, Condition { Internal_Condition { "" }, rst, Active_Value { 1 } },
          Cycles { 1 }, MOD { variable { "" }, clk(1) { "" } } },
    INT { Type { Internal }, Mask { Maskable { No } },
          Condition { Internal_Condition { decode_error } }, Cycles { 1 },
          MOD { variable { "wire v;" }, clk(1) { "v = \\\"0\\\";
null = v;" } } }
  }
}
)";

// What one call left behind: its return value and the text of both streams, copied out before the
// streams themselves go away.
struct TessarRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool inside the test process on a design stored as cpu.mod in the given directory. The
// architecture file goes where archPath says, while the description appears beside the design as
// cpu.kdf, named after it. Files already in the directory are left in place, so a test can put an
// older pair there first. The models are taken by reference so that the caller can read the
// question count afterwards.
TessarRun runTessar(const TempDir &dir, const std::string &design, FakeModels &models) {
    writeFile(dir.path() / "cpu.mod", design);
    // Both paths need a variable of their own: argv and the call take bare pointers from c_str(),
    // which would dangle if they came from temporaries that ended with the statement.
    const std::string designPath = (dir.path() / "cpu.mod").string();
    const std::string archPath = (dir.path() / "arch.file").string();
    const char *argv[] = {"tessar", designPath.c_str()};
    std::ostringstream out, err;
    const int status = dt::run_tessar(2, argv, out, err, models, archPath.c_str());
    return {status, out.str(), err.str()};
}

// For tests that do not look at the question count: each run gets a new FakeModels, so no count
// carries over from one to the next.
TessarRun runTessar(const TempDir &dir, const std::string &design) {
    FakeModels models;
    return runTessar(dir, design, models);
}

// The notice line's time stamp "on Y/MM/DD hh:mm:ss" becomes "on DATE".
std::string withoutStamp(std::string text) {
    // The version macro is a string literal joined to its neighbours by the preprocessor's usual
    // concatenation, so the marker follows the version under test without an edit here.
    const std::string marker = "Generated by Orvane " ORVANE_TEST_VERSION " on ";
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) {
        const std::size_t begin = at + marker.size();
        // The stamp holds one space, between date and time. The inner find stops at that one and
        // the outer find, starting just past it, stops at the space after the seconds. That last
        // space is not replaced, which is why the test looks for "on DATE \n" with a space before
        // the line end. Text without the marker comes back unchanged.
        const std::size_t end = text.find(' ', text.find(' ', begin) + 1);
        text.replace(begin, end - begin, "DATE");
    }
    return text;
}

// One accepted design is followed into both output files. The architecture file is compared after
// its time stamp is made constant; the description is compared piece by piece, so parts that are
// not listed here may change without failing the test.
TEST(Tessar, WritesArchitectureFileAndDescription) {
    TempDir dir;
    const TessarRun run = runTessar(dir, kBase);
    // Stops the test on a refusal, since the files read below would then not have been written;
    // the tool's own message is shown as the reason.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string arch = withoutStamp(readFile(dir.path() / "arch.file"));
    EXPECT_NE(arch.find("// Generated by Orvane " ORVANE_TEST_VERSION " on DATE \n"), std::string::npos);
    // A single string, so the order of the settings and the tabs around the colons are checked
    // along with the values. The width of 8 comes from width { 7, 0 }, that is 7 - 0 + 1.
    EXPECT_NE(arch.find("use_multicycle_lock\t:\tyes\nuse_datahazard_lock\t:\tno\n"
                        "use_register_bypass\t:\tno\nuse_memory_bypass\t:\tno\n"
                        "use_delayed_branch\t:\tyes\nnum_delayed_slots\t:\t0\n"
                        "use_branch_predict\t:\tno\nuse_outoforder_comp\t:\tno\n"
                        "instruction_width\t:\t8\nuse_interrupt\t:\tyes\n"),
              std::string::npos);

    const std::string kdf = readFile(dir.path() / "cpu.kdf");
    // Values worth tracing: the design level Gate is expected as "Synthesis". The opcode has no
    // name and becomes bin001, distinct from the operand that the design itself calls bin000; the
    // reserved field becomes res000. Operand [5:3] is 5 - 3 + 1 = 3 bits, hence wire [2:0] bin000
    // filled from tmp_ir[5:3], while r at [2:2] is a plain wire filled from tmp_ir[2]. The blank
    // line in the clk(2) text survives as a line of spaces before the prologue.
    const char *const expected[] = {
        "mod \"cpu\"\n{\n/* Architecture Parameter */\n  num_stages 2;\n  stage IF : fetch_stage;\n"
        "  stage ID : decode_stage,register_read_stage;\n\n/* Resource */\n",
        "  resource IM : instr_memory\n  {\n    model \"m\";\n    for_simulation\n    {\n"
        "      design_level \"RT\";\n      parameter \"w=8 \";\n    };\n    for_synthesis\n"
        "    {\n      design_level \"Behavior\";\n      parameter \"w=8 \";\n    };\n  };\n",
        "      design_level \"Synthesis\";\n",
        "  instr_type T\n  {\n    opecode [7:6] bin001=\"10\";\n    operand [5:3] bin000;\n"
        "    operand [2:2] r;\n    reserved [1:0] res000=\"00\";\n  };\n",
        "  top_module top;\n  clock_port clk;\n  reset_port rst;\n"
        "  port [7:0] a {\n    direction out;\n    connect_to DM.addr2mem;\n  };\n"
        "  port q {\n    direction in;\n    connect_to IM.data2cpu;\n  };\n",
        "  reset_interrupt RST {\n",
        "  internal_interrupt INT {\n    cause_condition_type decode_error;\n  };\n\n",
        "  catch_interrupt INT {\n    wire v;\n\n    v = \"0\";\n    null = v;\n  };\n",
        "  instruction NOP : T\n  {\n\n    wire x; wire [2:0] bin000; wire r;\n\n"
        "    stage 1 :\n    {\n      y = \"1\";\n    };\n\n",
        // The decode prologue follows the step's own declarations.
        "    stage 2 :\n    {\n      wire [7:0] tmp_ir;       wire a;\n      wire b;\n      \n"
        "      tmp_ir = IR.read(); bin000 = tmp_ir[5:3]; r = tmp_ir[2]; a = b;\n    };\n  };\n}\n",
    };
    // Each part may stand anywhere, so the order within a part is checked but not the order of the
    // parts. A failure prints the whole description, since the part alone would not show what was
    // written instead.
    for (const char *part : expected)
        EXPECT_NE(kdf.find(part), std::string::npos) << part << "\n--- in ---\n" << kdf;
}

// Replaces the first occurrence only, so a text that occurs several times in the design must be
// given with enough of its surroundings to reach the right one; "w { 8 } } },\n    IR" singles out
// the parameters of DM. When the text is not found, the expectation names it and replace() then
// throws std::out_of_range, so a case that no longer matches the design cannot pass unnoticed.
std::string edit(std::string text, const std::string &from, const std::string &to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Starts from kBase. Edits are combined by passing the result of one to the form with three
// arguments.
std::string edit(const std::string &from, const std::string &to) { return edit(kBase, from, to); }

// The format's opcode field named op, so that the instruction's value is written for it.
const std::string kNamedOpcode = edit("\"binary\" { \"10\" }", "\"name\" { op }");

// The base design with a mask register R of that model masking exception INT at bit 0.
std::string withMaskRegister(const std::string &model) {
    // The inner edit adds R ahead of PC, the outer one makes INT maskable; RST has no Mask entry,
    // so the first match is the one in INT. Position { 0 } is left in a form that occurs once, and
    // the tests edit it again to try other bits.
    return edit(edit("    PC { class",
                     "    R { class { " + model + " }, classpath { p }, use { \"Mask Register\" }, "
                     "parameter { l { for_simulation { RT }, for_synthesis { RT } }, w { 8 } } },\n"
                     "    PC { class"),
                "Mask { Maskable { No } }",
                "Mask { Maskable { Yes }, Register_Name { R }, Position { 0 }, "
                "Register_Value { 1 } }");
}

// The base design with two more exceptions X1 and X2 of the given type, caused by port rst.
std::string twoOfType(const std::string &type) {
    // The two are placed before RST and INT, in the order X1, X2. For type Reset the design then
    // has three exceptions of that type, and the pair expected in the message is still X1 and X2,
    // the first two to meet.
    std::string both;
    for (const char *name : {"X1", "X2"})
        both +=
            std::string("    ") + name + " { Type { " + type +
            " }, Mask { Maskable { No } }, Condition { Internal_Condition { \"\" }, rst, "
            "Active_Value { 1 } }, Cycles { 1 }, MOD { variable { \"\" }, clk(1) { \"\" } } },\n";
    return edit("  Exception {\n", "  Exception {\n" + both);
}

// Each case is the base design with a small change, run in a directory that already holds an older
// pair. A refusal has to give status 1 and exactly the expected text, leave both older files as
// they were, and leave no additional file.
TEST(Tessar, RefusedDesignsLeaveTheOlderPairAlone) {
    // The cases do not depend on each other, but several pin which of two faults is reported
    // first, so a change in the order of the checks shows up here. Widths are counted from the
    // field: [7:6] takes two digits, so "10" fits and "100" does not. A mask position of 8 is one
    // past the bits 7 to 0 that model "m" reads out, and position 1 is one past the single bit of
    // model "one".
    const struct {
        // A std::string and not a pointer, because one design holds a zero byte. That case passes
        // the length 13 explicitly, 4 + 1 + 8 characters, as a plain literal would end at the
        // zero.
        std::string design;
        // The complete error output, including warnings that come before the refusal, such as the
        // RWUTIL lines.
        const char *message;
    } cases[] = {
        {"cpu { a, b", "1: syntax error\n"},
        {edit("Vorn_workname", std::string("Vorn\0workname", 13)), "2: syntax error\n"},
        {edit("entity_name { \"top\" },", ""),
         "RWUTIL entity: cannot find keyword entity_name\nerror: The design names no entity.\n"},
        {edit("Resource {", "Resources {"),
         "RWUTIL resources: cannot find keyword Resource\n"
         "error: The design lacks a section that tessar needs.\n"},
        {edit("IM {", "wire {"), "error: Resource name 'wire' is a reserved word.\n"},
        {edit("\"top\"", "\"Entity\""), "error: Entity name 'Entity' is VHDL a reserved word.\n"},
        {edit("q {", "ds_offset {"), "error: Port name 'ds_offset' is a reserved word.\n"},
        {edit("q {", "signal {"), "error: Port name 'signal' is VHDL a reserved word.\n"},
        {edit("\"IF,f,fetch\"", "\"stage,f,fetch\""),
         "error: Stage name 'stage' is a reserved word.\n"},
        {edit("\"IF,f,fetch\"", "\"IF,x\""), "Unexpected stage attributes in stage 1\n"},
        {edit("attribute { IM.data2cpu }", "attribute { odd }"),
         "Unexpected attribute in port \"q\".\n"},
        {edit("attribute { IM.data2cpu }", "attribute { unspecified }"),
         "Port name \"q\" was not declared as VORN instance.\n"},
        {edit("attribute { clock }", "attribute { $ }"), "Clock port is not defined.\n"},
        // The writers' own refusals come before every check beyond them: here the exception's
        // port, and the stage count.
        {edit("attribute { reset }", "attribute { $ }"), "Reset port is not defined.\n"},
        {edit(edit("Number_of_stages { 2 }", "Number_of_stages { 30 }"),
              "attribute { IM.data2cpu }", "attribute { odd }"),
         "Unexpected attribute in port \"q\".\n"},
        {edit("\"Data Memory\"", "\"Inst. Memory\""), "Instruction memory must be one.\n"},
        // A second memory is reported while the resources are walked, before a missing one.
        {edit("\"Inst. Memory\"", "\"Data Memory\""), "Data memory must be one.\n"},
        {edit("\"Data Memory\"", "\"Plain Register\""), "Data memory is not defined.\n"},
        {edit("DM {", "9DM {"), "9DM : First character of resource name must be alphabet.\n"},
        {edit("direction { out }", "direction { sideways }"),
         "error: Port 'a' has a direction other than in, out and inout.\n"},
        {edit("class { m }, classpath { p }, use { \"Data",
              "class { nomodel }, classpath { p }, use { \"Data"),
         "error: Model 'nomodel' of resource 'DM' is not in the model database.\n"},
        {edit("w { 8 } } },\n    IR", "refused { 8 } } },\n    IR"),
         "error: Resource 'DM' has no parameter that model 'm' accepts.\n"},
        {edit("for_simulation { Gate }", "for_simulation { Netlist }"),
         "error: Resource 'DM' asks for the Netlist level, which the generator cannot read.\n"},
        {edit("decode_error", "other"),
         "Unexpected cause condition type in internal exception \"INT\"\n"},
        {edit("\"Operand\" { \"name\" { r }, width { 2, 2 } }",
              "\"Operand\" { \"name\" { r }, width { 2, 1 } }"),
         "error: No field of instruction type 'T' starts at bit 0.\n"},
        {edit("\"binary\" { \"00\" }, width { 1, 0 }", "\"binary\" { \"0\" }, width { 1, 1 }"),
         "error: No field of instruction type 'T' starts at bit 0.\n"},
        {edit("\"name\" { r }", "\"binary\" { \"0\" }"),
         "error: Field [2:2] of instruction type 'T' has no name.\n"},
        {edit("NOP { text", "JMP { text"),
         "error: Instruction JMP has a behaviour but no encoding.\n"},
        // What tessar writes itself, held to what the generator's reader takes.
        {edit("stage { stage1", "stages { stage1"),
         "RWUTIL architecture parameter: cannot find keyword stage\n"
         "error: The design has 2 pipeline stages but lists 0.\n"},
        {edit("Number_of_stages { 2 }", "Number_of_stages { 3 }"),
         "error: The design has 3 pipeline stages but lists 2.\n"},
        {edit("\"IF,f,fetch\"", "\"IF,f,fetch&\""), "Unexpected stage attributes in stage 1\n"},
        {edit("decode&register_read", "decode register_read"),
         "Unexpected stage attributes in stage 2\n"},
        {edit("\"IF,f,fetch\"", "\"IF,f,decode\""),
         "error: The design has 2 decode stages; the generator needs one.\n"},
        {edit("\"IF,f,fetch\"", "\"ID,f,fetch\""), "error: Stage name 'ID' is used twice.\n"},
        {edit("\"IF,f,fetch\"", "\"I-F,f,fetch\""),
         "error: Stage name 'I-F' is no name of the description language.\n"},
        {edit("q {", "q$ {"), "error: Port name 'q$' is no name of the description language.\n"},
        {edit("IR { class", "DM { class"), "error: Resource name 'DM' is used twice.\n"},
        {edit("\"name\" { r }", "\"name\" { bin000 }"),
         "error: Field name 'bin000' is used twice.\n"},
        {edit("IM.data2cpu", "IM.data-2"),
         "error: Port 'q' is connected to 'IM.data-2', which names no port of a resource.\n"},
        {edit("IR { class { m }", "IR { class { one }"),
         "error: The read() output of the instruction register 'IR' is 1 bits wide for "
         "simulation; the instructions are 8 bits wide.\n"},
        // Without an instruction register the instruction section warns, then refuses what it
        // cannot write; only then are the resources counted.
        {edit("\"Inst. Register\"", "\"Plain Register\""),
         "Instruction Register is not found.\nerror: Instruction NOP reads its operands in the "
         "decode stage, but the design has no instruction register.\n"},
        {edit(edit("\"Inst. Register\"", "\"Plain Register\""), "clk(2)", "clk(3)"),
         "Instruction Register is not found.\n"
         "error: The design has 0 resources of use \"Inst. Register\"; the generator needs one.\n"},
        {edit("    PC {",
              "    IR2 { class { m }, classpath { p }, use { \"Inst. Register\" }, "
              "parameter { l { for_simulation { RT }, for_synthesis { RT } }, w { 8 } } },\n"
              "    PC {"),
         "error: The design has 2 resources of use \"Inst. Register\"; the generator needs one.\n"},
        {edit("IM.data2cpu", "XM.data2cpu"),
         "error: Port 'q' is connected to resource 'XM', which the design does not have.\n"},
        {edit("width { 1, 0 } } }",
              "width { 1, 0 } } },\n      U { \"Operand\" { \"name\" { x }, width { 7, 0 } } }"),
         "error: Instruction type 'U' has no opcode field.\n"},
        {edit("attribute { IM.data2cpu }", "attribute { data_memory_address_bus }"),
         "error: Ports 'a' and 'q' are both connected to DM.addr2mem.\n"},
        // Exceptions the generator can declare and catch.
        {edit("Type { Internal }, ", ""),
         "error: Exception 'INT' has no type (Reset, NMI, External or Internal).\n"},
        {edit("  Exception {\n",
              "  Exception {\n    INT2 { Type { Internal }, Mask { Maskable { No } }, "
              "Condition { Internal_Condition { decode_error } }, Cycles { 1 }, "
              "MOD { variable { \"wire w;\" }, clk(1) { \"w = 1;\" } } },\n"),
         "error: Exceptions 'INT2' and 'INT' are both caused by decode errors.\n"},
        {edit("Type { Reset }", "Type { External }, Mask { Maskable { No } }"),
         "error: The design declares exceptions but no Reset exception.\n"},
        {twoOfType("Reset"), "error: Exceptions 'X1' and 'X2' are both of type Reset.\n"},
        {twoOfType("NMI"), "error: Exceptions 'X1' and 'X2' are both of type NMI.\n"},
        {twoOfType("External"), "error: Exceptions 'X1' and 'X2' are both of type External.\n"},
        {edit("Type { Internal }, Mask { Maskable { No } },\n          Condition { "
              "Internal_Condition { decode_error } }",
              "Type { External }, Mask { Maskable { No } },\n          Condition { "
              "Internal_Condition { \"\" }, q, Active_Value { 1 } }"),
         "error: Exception 'INT' is caused by port 'q', which is no one-bit input of the interrupt "
         "or reset kind.\n"},
        {edit("Mask { Maskable { No } }", "Mask { Maskable { Yes }, Register_Name { DM }, Position "
                                          "{ 0 }, Register_Value { 1 } }"),
         "error: The mask register 'DM' of exception 'INT' is no status, mask or plain register of "
         "the design.\n"},
        // What the model database answers for a resource's parameters as a whole.
        {edit("w { 8 } } },\n    IR", "w { 9 }, v { 1 } } },\n    IR"),
         "error: Model 'm' of resource 'DM' refuses the parameters \"w=9 v=1\" at the Synthesis "
         "level.\n"},
        {edit(withMaskRegister("m"), "Position { 0 }", "Position { 8 }"),
         "error: Mask bit 8 of exception 'INT' is outside bits 0 to 7 of the mask register 'R' "
         "for simulation.\n"},
        {edit(withMaskRegister("one"), "Position { 0 }", "Position { 1 }"),
         "error: Mask bit 1 of exception 'INT' is no bit of the one-bit mask register 'R' for "
         "simulation.\n"},
        {withMaskRegister("noread"),
         "error: The mask register 'R' of exception 'INT' has no read() function with one output "
         "port for simulation.\n"},
        {edit("IM.data2cpu", "IM.nosuch"),
         "error: Port 'q' is connected to IM.nosuch, which the resource's model does not have for "
         "simulation.\n"},
        {edit("PC { class { m }", "PC { class { noread }"),
         "error: The program counter 'PC' has no read() function with one output port for "
         "simulation.\n"},
        {edit("PC { class { m }", "PC { class { strayread }"),
         "error: The program counter 'PC' has no read() function with one output port for "
         "simulation.\n"},
        {edit("IR { class { m }", "IR { class { noread }"),
         "error: The instruction register 'IR' has no read() function with one output port for "
         "simulation.\n"},
        // Encodings as the generator reads them.
        {edit("\"binary\" { \"10\" }", "\"binary\" { \"100\" }"),
         "error: Value \"100\" of field [7:6] in instruction type 'T' is no binary number of the "
         "field's width.\n"},
        {edit("\"binary\" { \"00\" }", "\"binary\" { \"0\" }"),
         "error: Value \"0\" of field [1:0] in instruction type 'T' is no binary number of the "
         "field's width.\n"},
        {edit(kNamedOpcode, "\"binary\" { \"10\" }", "\"binary\" { \"100\" }"),
         "error: Opcode \"100\" of instruction NOP is no binary number of the width of its "
         "field [7:6].\n"},
        {edit(kNamedOpcode, "\"binary\" { \"10\" }", "\"binary\" { \"1x\" }"),
         "error: Opcode \"1x\" of instruction NOP is no binary number of the width of its "
         "field [7:6].\n"},
        {edit(kNamedOpcode, "width { 7, 6 } } } } },", "width { 5, 4 } } } } },"),
         "error: Instruction NOP gives no value for opcode field op.\n"},
        {edit(edit("width { 7, 6 } } } } },",
                   "width { 7, 6 } } }, NOP2 { type { T }, \"OP-code\" { \"binary\" { \"10\" }, "
                   "width { 7, 6 } } } } },"),
              "MOT { mnemonic { NOP {",
              "MOT { mnemonic { NOP2 { text { \"\" }, clk(1) { \"\" }, clk(2) { \"\" } }, NOP {"),
         "error: The opcodes cannot distinguish instruction NOP2 from NOP.\n"},
        {edit("MOT { mnemonic { NOP {",
              "MOT { mnemonic { NOP { text { \"\" }, clk(1) { \"\" }, clk(2) { \"\" } }, NOP {"),
         "error: Instruction NOP is described twice.\n"},
        {edit("MOT {", "MOTS {"),
         "RWUTIL mot: cannot find keyword MOT\nerror: The design describes no instruction.\n"},
        {edit("clk(1) { \"y", "clk(3) { \"y"),
         "error: Instruction NOP has a behaviour for stage 3, which the pipeline does not have.\n"},
        {edit("clk(1) { \"y", "clk(2) { \"y"),
         "error: Instruction NOP has two behaviours for stage 2.\n"},
        {edit("clk(1) { \"y = \\\"1\\\";\" },", ""),
         "error: Instruction NOP has no behaviour for stage 1.\n"},
        // Bytes the description cannot hold, in each kind of behaviour text, at their line.
        {edit("\"wire x;\"", "\"wire x;\x1b[2J\""),
         "39: a behaviour text holds the byte \\x1b, which the description cannot hold.\n"},
        {edit("a = b;", "a = b;\xe9"),
         "44: a behaviour text holds the byte \\xe9, which the description cannot hold.\n"},
        {edit("\"wire v;\"", "\"wire\rv;\""),
         "50: a behaviour text holds the byte \\x0d, which the description cannot hold.\n"},
        // tessar writes a tab as a line end, which ends a comment; "*/" ends one too.
        {edit("a = b;", "a = b; // note\t\xe9"),
         "44: a behaviour text holds the byte \\xe9, which the description cannot hold.\n"},
        {edit("a = b;", "a = b; /* note */ \xe9"),
         "44: a behaviour text holds the byte \\xe9, which the description cannot hold.\n"},
        // Numbers that do not fit, at their lines.
        {edit("width { 8 }", "width { 99999999999999999999999999999999 }"),
         "14: the number 99999999999999999999999999999999 is out of range (-2147483648 to "
         "2147483647).\n"},
        {edit("Number_of_stages { 2 }", "Number_of_stages { 2147483648 }"),
         "4: the number 2147483648 is out of range (0 to 2147483647).\n"},
        {edit("width { 7, 0 }", "width { 2147483647, 0 }"),
         "20: the number 2147483647 is out of range (0 to 2147483646).\n"},
        {edit("clk(1) { \"y", "clk(-2147483649) { \"y"),
         "40: the number clk(-2147483649) is out of range (-2147483648 to 2147483647).\n"},
        {edit("Cycles { 1 },\n          MOD { variable { \"wire v;\"",
              "Cycles { 9999999999 },\n          MOD { variable { \"wire v;\""),
         "49: the number 9999999999 is out of range (0 to 2147483647).\n"},
    };
    for (const auto &c : cases) {
        TempDir dir;
        // Contents that the tool would never write, so that any rewriting of either file is seen,
        // even if the same names are there afterwards.
        writeFile(dir.path() / "arch.file", "old arch");
        writeFile(dir.path() / "cpu.kdf", "old description");
        const TessarRun run = runTessar(dir, c.design);
        EXPECT_EQ(run.status, 1) << c.message;
        // Compared as a whole and not searched, so one additional or repeated message fails the
        // case.
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(readFile(dir.path() / "arch.file"), "old arch") << c.message;
        EXPECT_EQ(readFile(dir.path() / "cpu.kdf"), "old description") << c.message;
        // The three files are the design cpu.mod and the older pair, arch.file and cpu.kdf. A
        // fourth would be something the tool created on its way and did not remove after the
        // refusal.
        std::size_t files = 0;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            files += entry.is_regular_file();
        EXPECT_EQ(files, 3u) << "a temporary file was left behind: " << c.message;
    }
}

// What the generator reads is not refused: the VHDL-93 reserved words alone are kept from the
// entity and the ports, and in a behaviour text a comment or a quoted string may hold any byte.
TEST(Tessar, DesignsTheGeneratorReadsAreWritten) {
    // Counterparts of refusals above: bytes that are turned away in code are kept in comments and
    // quoted strings. The tab in the variable text of INT stays inside its comment, although a tab
    // in a clk text ends the line. When adding bytes, note that a \x escape takes in every
    // hexadecimal digit after it; "na\xefve" works because v is none, and a letter from a to f
    // there would need the literal split.
    const struct {
        std::string design;
        const char *written; // a part of the description
    } cases[] = {
        {edit("q {", "force {"), "  port force {\n"},
        {edit("\"top\"", "\"Context\""), "  top_module Context;\n"},
        {edit("a = b;", "a = b; // caf\xe9\r"), "a = b; // caf\xe9\r\n"},
        {edit("a = b;", "a = b; /* caf\xe9\nna\xefve */"),
         "a = b; /* caf\xe9\n      na\xefve */\n"},
        {edit("\"wire v;\"", "\"wire v; // \xe9\tx\""), "    wire v; // \xe9\tx\n"},
        {edit("y = \\\"1\\\";", "y = \\\"\xe9\\\";"), "      y = \"\xe9\";\n"},
        // Nothing reads the numbers of an option: one beyond an int is no fault.
        {edit("cpu {", "cpu [99999999999, 1, design] {\n  Notes [1, 99999999999, x],"),
         "  top_module top;\n"},
    };
    for (const auto &c : cases) {
        TempDir dir;
        const TessarRun run = runTessar(dir, c.design);
        EXPECT_EQ(run.status, 0) << c.written << run.err;
        // Only the part that the case is about is looked for; the rest of the description is left
        // to the first test.
        EXPECT_NE(readFile(dir.path() / "cpu.kdf").find(c.written), std::string::npos) << c.written;
    }
}

// The model database is asked once for each model, level and parameters, however many resources
// share them.
TEST(Tessar, ResourcesOfOneModelAskTheDatabaseOnce) {
    // Three more resources with the model, levels and parameters of IR. Their use is "Plain
    // Register", since more instruction registers would be refused before the counts could be
    // compared.
    std::string copies;
    for (int i = 0; i < 3; ++i)
        copies += "    IR" + std::to_string(i) +
                  " { class { m }, classpath { p }, use { \"Plain Register\" }, parameter { l { "
                  "for_simulation { RT }, for_synthesis { RT } }, w { 8 } } },\n";
    // Index 0 holds the count for the base design, index 1 that for the design with the copies.
    int questions[2] = {};
    for (int i = 0; i < 2; ++i) {
        TempDir dir;
        // Made anew in each round so that the counter starts from zero; sharing one would add the
        // first run's questions to the second.
        FakeModels models;
        const TessarRun run =
            runTessar(dir, i ? edit("    PC {", copies + "    PC {") : kBase, models);
        ASSERT_EQ(run.status, 0) << run.err;
        questions[i] = models.questions;
    }
    // Without this, two runs that asked nothing at all would satisfy the equality below.
    EXPECT_GT(questions[0], 0);
    // The counter takes in searches, parameter checks and text requests alike, so the copies may
    // not add a question of any of these kinds.
    EXPECT_EQ(questions[1], questions[0]);
}

// A name is as long as the generator's scanner keeps a name, and no longer.
TEST(Tessar, NamesAreAsLongAsTheGeneratorReads) {
    // The longest name that fits and the one a character longer, so a limit that is off by one in
    // either direction fails one of the two rounds.
    for (const int length :
         {orvane::kLongestDescriptionName, orvane::kLongestDescriptionName + 1}) {
        TempDir dir;
        // One q and length - 1 times x, which makes exactly length characters.
        const std::string name = "q" + std::string(static_cast<std::size_t>(length) - 1, 'x');
        const TessarRun run = runTessar(dir, edit("q {", name + " {"));
        const bool fits = length <= orvane::kLongestDescriptionName;
        EXPECT_EQ(run.status, fits ? 0 : 1) << length;
        // rfind() with position 0 can match only at the start, so this asks whether the error
        // output begins with the given text. For the name that fits the text is empty and matches
        // anything; there the status decides.
        EXPECT_EQ(run.err.rfind(fits ? "" : "error: Port name 'qxxx", 0), 0u) << run.err;
    }
}

// A mask bit within the read() output is written; a model database that cannot give a model's
// texts for a reason other than its parameters (a temporary file) leaves the bit unjudged.
TEST(Tessar, MaskBitsTheModelAllowsAreWritten) {
    // Bit 7 is the highest of the eight that "m" reads out and bit 0 the only one of "one". Bit 8
    // would be refused for "m", but "notemp" answers with status 77 and so gives no width to hold
    // it against.
    const struct {
        const char *model;
        const char *position;
    } cases[] = {{"m", "7"}, {"one", "0"}, {"notemp", "8"}};
    for (const auto &c : cases) {
        TempDir dir;
        const std::string position = c.position;
        // withMaskRegister() always writes position 0, and the outer edit puts the case's position
        // in its place; for "one" that leaves the design as it was.
        const TessarRun run = runTessar(
            dir, edit(withMaskRegister(c.model), "Position { 0 }", "Position { " + position + " }"));
        ASSERT_EQ(run.status, 0) << c.model << ": " << run.err;
        EXPECT_NE(readFile(dir.path() / "cpu.kdf").find("mask_bitpos " + position + ";"),
                  std::string::npos)
            << c.model;
    }
}

// Calls run_tessar() directly, because runTessar() always uses the names cpu.mod and arch.file,
// and here the names are what is tested. In the first two cases an output would land on the
// design, through the description's name or through the architecture path. In the last two the
// architecture path cannot be written, and the older description must survive that as well.
TEST(Tessar, OutputsThatAreInputsOrUnwritableAreRefused) {
    const struct {
        const char *design;  // the design file's name
        const char *arch;    // where arch.file goes
        const char *message; // with DIR for the test's directory
    } cases[] = {
        {"cpu.kdf", "arch.file",
         "error: The output file DIR/cpu.kdf is the design file DIR/cpu.kdf.\n"},
        {"arch.file", "arch.file",
         "error: The output file DIR/arch.file is the design file DIR/arch.file.\n"},
        {"cpu.mod", "sub", "can't write: DIR/sub: Is a directory\n"},
        {"cpu.mod", "none/arch.file",
         "can't open: DIR/none/arch.file: No such file or directory\n"},
    };
    for (const auto &c : cases) {
        TempDir dir;
        const std::string folder = dir.path().string();
        // The target of the case whose architecture path is a directory. It is made in every
        // round, which does no harm to the file count since directories are not counted.
        std::filesystem::create_directory(dir.path() / "sub");
        writeFile(dir.path() / c.design, kBase);
        // Where the design is itself cpu.kdf, this writes the same design again; "old" would
        // destroy the input just written.
        writeFile(dir.path() / "cpu.kdf", std::string(c.design) == "cpu.kdf" ? kBase : "old");
        FakeModels models;
        const std::string designPath = folder + "/" + c.design;
        const std::string archPath = folder + "/" + c.arch;
        const char *argv[] = {"tessar", designPath.c_str()};
        std::ostringstream out, err;
        EXPECT_EQ(dt::run_tessar(2, argv, out, err, models, archPath.c_str()), 1) << c.message;
        std::string message = c.message;
        // Puts the real directory in place of each DIR, as some messages name it twice. The search
        // starts from the front again after each replacement, so the directory's own path must not
        // contain DIR.
        for (std::size_t at; (at = message.find("DIR")) != std::string::npos;)
            message.replace(at, 3, folder);
        EXPECT_EQ(err.str(), message);
        // Checked in all cases, and above all where the design's path is also an output path: the
        // input has to come through the refusal byte for byte.
        EXPECT_EQ(readFile(designPath), kBase) << c.message;
        // With the design named cpu.kdf there is no older description, and the file has already
        // been compared with kBase.
        if (std::string(c.design) != "cpu.kdf") {
            EXPECT_EQ(readFile(dir.path() / "cpu.kdf"), "old") << c.message;
        }
        // Walks into subdirectories too, so that something left inside sub is found.
        std::size_t entries = 0;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path()))
            entries += entry.is_regular_file();
        // One file where the design and cpu.kdf are the same, otherwise two: the design and the
        // older description. In none of the cases may an architecture file have been added.
        EXPECT_EQ(entries, std::string(c.design) == "cpu.kdf" ? 1u : 2u)
            << "a file was left behind: " << c.message;
    }
}

// Instructions are told apart by a bit that both fix and that differs, whatever bits each fixes.
TEST(Tessar, OpcodePatternsFindTheFirstInstructionNoBitTellsApart) {
    // A digit is a bit the pattern sets, X one it leaves open. In the second case each pair is
    // parted by a different bit: p0 and p1 by the second, p0 and p2 by the first, p1 and p2 by the
    // last. "1X0X" and "X10X" share only the third bit, which is 0 in both, so they clash. "X0X0"
    // differs from p1 in the second bit but agrees with p0 in the only bit they share, hence "p0
    // p3". A pattern of X alone shares no bit with any other and clashes at once.
    const struct {
        std::vector<const char *> patterns;
        const char *clash; // "earlier later", or "" when every two are told apart
    } cases[] = {
        {{"10XX", "11XX", "0XXX"}, ""},
        {{"10XX", "X1X1", "0XX0"}, ""},
        {{"10XX", "11XX", "1XXX"}, "p0 p2"},
        {{"1X0X", "X10X"}, "p0 p1"},
        {{"10XX", "X1X1", "0XX0", "X0X0"}, "p0 p3"},
        // p2 joins the group of p0 after the group's index of the bits p1 shares was made.
        {{"10XX", "111X", "01XX", "01XX"}, "p2 p3"},
        {{"0101", "XXXX"}, "p0 p1"},
    };
    for (const auto &c : cases) {
        dt::OpcodePatterns patterns;
        std::string clash;
        // add() reports a clash by throwing, which ends the loop at the first pattern that cannot
        // be told from an earlier one; the patterns after it are not added. If nothing is thrown,
        // clash stays empty.
        try {
            for (std::size_t i = 0; i < c.patterns.size(); ++i)
                patterns.add("p" + std::to_string(i), c.patterns[i]);
        } catch (const orvane::ToolError &error) {
            clash = error.what();
        }
        // An empty clash begins with the terminating zero and selects the empty expectation.
        // Otherwise the character at index 2, the space, becomes " from ", so "p0 p2" reads "p0
        // from p2". That index holds as long as the earlier name has two characters, p0 to p9.
        const std::string expected = *c.clash
                                         ? "error: The opcodes cannot distinguish instruction " +
                                               std::string(c.clash).replace(2, 1, " from ") + ".\n"
                                         : "";
        EXPECT_EQ(clash, expected) << c.patterns.front();
    }
}

// The count passed includes the program name, so 3 means two arguments, one too many. The usage
// text is expected in the error stream, indented by four spaces at its very start.
TEST(Tessar, UsageNeedsExactlyOneArgument) {
    FakeModels models;
    std::ostringstream out, err;
    const char *argv[] = {"tessar", "a", "b"};
    // The architecture path lies in a directory that should not exist, and neither argument names
    // a real design, so the call has nothing to read or write if the count is checked first.
    EXPECT_EQ(dt::run_tessar(3, argv, out, err, models, "/nonexistent/arch.file"), 1);
    EXPECT_NE(err.str().find("Usage: tessar ***.mod\n"), std::string::npos);
    EXPECT_EQ(err.str().rfind("    ", 0), 0u);
}

// The second case has its dot in the directory part, which must not be taken for the start of an
// extension; the third has neither directory nor extension and comes back whole.
TEST(Tessar, ProcessorNameIsTheLastComponentWithoutExtension) {
    EXPECT_EQ(dt::processor_name("work/cpu.mod"), "cpu");
    EXPECT_EQ(dt::processor_name("x.y/cpu"), "cpu");
    EXPECT_EQ(dt::processor_name("cpu"), "cpu");
}

} // namespace
