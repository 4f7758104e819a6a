// A larger description (every resource class, ports, interrupts of each kind with masks,
// handling blocks, several instructions) loads against the fixture database and builds the
// expected tables.
#include "BaseDescription.h"
#include "DescriptionRunner.h"
#include "FakeModelDatabase.h"

#include "generator/core/DescriptionTables.h"
#include "generator/core/RunState.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

namespace PlgTest {
namespace {

using namespace Plg;

// Loads whole processor descriptions through parseDescription and compares the resulting tables
// with literal text. The parser leaves its result in global tables and counters, dumpModel turns
// those into labelled lines, and the tests compare the string as a whole. A dump therefore
// describes the latest parse and has to follow one that returned code 0. The long text here is
// loaded against the fixture database; workedExample derives a smaller one from kBaseDescription,
// which is loaded against both the fixture and the bundled database.
const char *const kLargeDescription = R"(// A processor with five stages.
// The header lines are not counted.
mod "five"
{
num_stages 5;
stage IF : fetch_stage;
stage ID : decode_stage, register_read_stage;
stage EX : exec_stage;
stage MEM : memory_read_stage, memory_write_stage;
stage WB : register_write_stage;
resource PC : program_counter { model "pc32";
for_simulation { design_level "behavior";
parameter "bit_width=32"; };
for_synthesis { design_level "rt";
parameter "bit_width=32"; }; };
resource IMEM : instr_memory { model "mem32";
for_simulation { design_level "rt";
parameter "bit_width=32"; };
for_synthesis { design_level "rt";
parameter "bit_width=32"; }; };
resource DMEM : data_memory { model "mem32";
for_simulation { design_level "rt";
parameter "bit_width=32"; };
for_synthesis { design_level "rt";
parameter "bit_width=32"; }; };
resource GPR : register_file { model "rf32";
for_simulation { design_level "rt";
parameter "bit_width=32"; };
for_synthesis { design_level "rt";
parameter "bit_width=32"; }; };
resource SR : status_register { model "mask8";
for_simulation { design_level "rt";
parameter "bit_width=8"; };
for_synthesis { design_level "rt";
parameter "bit_width=8"; }; };
resource IR : instr_register { model "ir32";
for_simulation { design_level "rt";
parameter "bit_width=32"; };
for_synthesis { design_level "rt";
parameter "bit_width=32"; }; };
resource FLG : flag_register { model "mask1";
for_simulation { design_level "rt";
parameter "bit_width=1"; };
for_synthesis { design_level "rt";
parameter "bit_width=1"; }; };
resource IMASK : mask_register { model "mask1";
for_simulation { design_level "rt";
parameter "bit_width=1"; };
for_synthesis { design_level "rt";
parameter "bit_width=1"; }; };
resource TMP : plain_register { model "pc32";
for_simulation { design_level "rt";
parameter "bit_width=32"; };
for_synthesis { design_level "rt";
parameter "bit_width=32"; }; };
resource ALU { model "alu32";
for_simulation { design_level "rt";
parameter "bit_width=32"; };
for_synthesis { design_level "rt";
parameter "bit_width=32"; }; };
instr_type R { opecode [31:26] op; operand [25:21] rs; operand [20:16] rt;
  operand [15:11] rd; reserved [10:6] sh = "00000"; opecode [5:0] fn; };
instr_type I { opecode [31:26] op = "100011"; operand [25:21] rs; operand [20:16] rt;
  dont_care [15:0] imm; };
top_module five_top;
clock_port CLK;
reset_port RST;
port [31:0] IADDR { direction out; connect_to IMEM.addr; };
port [31:0] IDATA { direction in; connect_to IMEM.rdata; };
port [31:0] DADDR { direction out; connect_to DMEM.addr; };
port [31:0] DDATA { direction in; connect_to DMEM.rdata; };
port NMI { direction in; connect_to internal_controller; };
port IRQ { direction in; connect_to internal_controller; };
port [0:0] BUSY { direction inout; connect_to internal_controller; };
reset_interrupt RESET { cause_condition { port RST; active_value '1'; }; };
nonmaskable_interrupt NMINT { cause_condition { port NMI; active_value '0'; }; };
external_interrupt EXTINT { cause_condition { port IRQ; active_value '1'; };
  mask_condition { mask_register SR; mask_bitpos 7; active_value '1'; }; };
internal_interrupt OVF { cause_condition_type instr_specific;
  mask_condition { mask_register IMASK; mask_bitpos 0; active_value '0'; }; };
internal_interrupt ILL { cause_condition_type decode_error; };
catch_interrupt RESET { };
catch_interrupt NMINT { wire [31:0] epc; epc = saved_pc; };
catch_interrupt EXTINT { wire [31:0] epc; wire off; off = ds_offset; };
catch_interrupt OVF { };
catch_interrupt ILL { };
instruction ADD : R { opecode op = "000000";
  opecode fn = "100000";
  wire [31:0] a; wire [31:0] b;
  stage 1 : { };
  stage 2 : { wire [4:0] ra; b = IR.read(); ra = b[25:21]; a = GPR.read(ra); };
  stage 3 : { wire [31:0] s; wire z; <s, z> = ALU.add(a, b); };
  stage 4 : { };
  stage 5 : { };
};
instruction LW : I {
  stage 5 : { };
  stage 4 : { wire [31:0] d; };
  stage 3 : { };
  stage 2 : { };
  stage 1 : { };
};
instruction SUB : R {
  opecode fn = "100010";
  opecode op = "000000";
  stage 1 : { }; stage 2 : { }; stage 3 : { }; stage 4 : { }; stage 5 : { };
};
}
)";

// Writes "bit" for a scalar and "vec[msb:lsb]" for a vector, so a vector of one bit stays distinct
// from a scalar: in the large description NMI prints as bit, while BUSY, declared with [0:0],
// prints as vec[0:0].
std::string typeText(const Type &type) {
    std::ostringstream out;
    out << (type.isVector() ? "vec" : "bit");
    if (type.isVector())
        out << "[" << type.range().msb() << ":" << type.range().lsb() << "]";
    return out.str();
}

// An empty table writes nothing, not even its label. A missing wires or stage line in the expected
// text therefore means that no wire is left there: LW shows no stage4 line because its single wire
// d is dropped as unused.
void dumpWires(std::ostringstream &out, const char *label, const VariableTable &table) {
    if (table.size() == 0)
        return;
    out << "  " << label << ":";
    for (auto it = table.begin(); !it.atEnd(); it.next())
        out << " " << it.get()->c_str() << "=" << typeText(it.value()->type());
    out << "\n";
}

// Writes register, read port, bit position and active value, for example mask=SR.dout[7]=1 for
// EXTINT. An interrupt without a mask_condition, such as ILL, gives nomask, and the absent flag is
// tested first for that reason. For OVF, whose mask register IMASK has bit_width=1, the expected
// position is -1 although the description says mask_bitpos 0.
void dumpMask(std::ostringstream &out, const MaskCondition &mask) {
    if (mask.absent) {
        out << " nomask";
        return;
    }
    out << " mask=" << mask.maskRegister.c_str() << "." << mask.readPort.c_str() << "["
        << mask.bitPosition << "]=" << mask.activeValue;
}

// Takes no argument and reads the global tables, so the caller has to check the parse code first.
// Sections follow a fixed order and entries come in the iteration order of their table, which
// makes that order part of what the tests compare. Usage, direction, attribute and type codes are
// printed as plain numbers; renumbering them changes the expected strings.
std::string dumpModel() {
    std::ostringstream out;
    out << "name " << descriptionName.c_str() << " top " << topModuleName.c_str() << "\n";
    // Stage numbers run from 1 to count() inclusive. The attributes are a bit set shown in
    // hexadecimal: ID has two of them, 0x8 and 0x2, giving 0xa. std::dec has to follow, because
    // std::hex stays set on the stream and would turn later numbers, such as the port ranges, into
    // hexadecimal.
    for (int i = 1; i <= stageTable->count(); ++i)
        out << "stage " << i << " " << stageTable->get(i)->name.c_str() << " 0x" << std::hex
            << stageTable->get(i)->attributes.value() << std::dec << "\n";
    // A resource line gives the model, design level and parameter chosen for this run, and the
    // number of ports but not their names. ALU is declared without a resource class and prints
    // usage0.
    for (auto it = ResourceTable.begin(); !it.atEnd(); it.next()) {
        const ResourceInfo &r = *it.value();
        out << "resource " << it.get()->c_str() << " usage" << r.usage << " "
            << r.modelSpec.model.c_str() << "/" << r.modelSpec.designLevel.c_str() << "/"
            << r.modelSpec.parameter.c_str() << " ports" << r.ports.size() << " functions:";
        // The number after the slash is the protocol kind: 1 for single-cycle, 2 for multi-cycle.
        // A function without a protocol object prints -1, which keeps it apart from kind 0, the
        // kind of a NullProtocol object.
        for (auto f = r.functions.begin(); !f.atEnd(); f.next()) {
            const CtrlProtocol *p = f.value()->protocol();
            out << " " << f.get()->c_str() << "/" << (p ? p->kind() : -1);
        }
        out << "\n";
    }
    for (auto it = ExternalPortList.begin(); !it.atEnd(); it.next())
        out << "port " << it.get()->name().c_str() << " " << typeText(it.get()->type()) << " dir"
            << it.get()->direction() << " attr" << it.get()->attribute() << "\n";
    // The key is a resource and port pair and the value the external port name, as in IMEM.addr ->
    // IADDR. NMI, IRQ and BUSY are connected to internal_controller and get no line here; attr3 in
    // their port lines shows that connection.
    for (auto it = ExternalConnectionTable.begin(); !it.atEnd(); it.next())
        out << "connect " << it.get()->resource().c_str() << "." << it.get()->port().c_str()
            << " -> " << it.value()->c_str() << "\n";
    // A field prints as name/type[msb:lsb] with its literal directly behind the bracket. The
    // reserved field sh gives sh/2[10:6]00000, while a field without a literal, such as rs, ends
    // at the bracket.
    for (auto it = InstrTypeTable.begin(); !it.atEnd(); it.next()) {
        out << "type " << it.get()->c_str() << ":";
        for (auto f = it.value()->begin(); !f.atEnd(); f.next())
            out << " " << f.get()->name.c_str() << "/" << f.get()->type << "["
                << f.get()->range.msb() << ":" << f.get()->range.lsb() << "]"
                << f.get()->literal.c_str();
        out << "\n";
    }
    // The concrete class of specific() decides what is printed. dynamic_cast yields null both for
    // a different class and for a null pointer, so an interrupt without data would print its type
    // alone.
    for (auto it = InterruptTable.begin(); !it.atEnd(); it.next()) {
        const InterruptInfo &info = *it.value();
        out << "interrupt " << it.get()->c_str() << " type" << info.type();
        if (auto *r = dynamic_cast<const ResetIntrSpecificInfo *>(info.specific()))
            out << " cause=" << r->causePort().c_str() << "/" << r->activeValue();
        if (auto *n = dynamic_cast<const NonMaskableIntrSpecificInfo *>(info.specific()))
            out << " cause=" << n->causePort().c_str() << "/" << n->activeValue();
        if (auto *e = dynamic_cast<const ExternalIntrSpecificInfo *>(info.specific())) {
            out << " cause=" << e->causePort().c_str() << "/" << e->activeValue();
            dumpMask(out, e->mask());
        }
        // The stage is -1 until setStage gives it a value, and sites counts the recorded throw
        // sites. Both internal interrupts of the large description show stage-1 sites0, since none
        // of its instructions throws them. causeType is 0 for instr_specific and 1 for
        // decode_error.
        if (auto *i = dynamic_cast<const InternalIntrSpecificInfo *>(info.specific())) {
            out << " causeType" << i->causeType() << " stage" << i->stage() << " sites"
                << i->throwSites().size();
            dumpMask(out, i->mask());
        }
        out << "\n";
    }
    // The handler line is written even when no wire is left in the body, so RESET, OVF and ILL
    // appear as bare lines and the text still proves that they were stored.
    for (auto it = InterruptBehaviorTable.begin(); !it.atEnd(); it.next()) {
        out << "handler " << it.get()->c_str() << "\n";
        dumpWires(out, "wires", it.value()->variables);
    }
    for (auto it = InstrTable.begin(); !it.atEnd(); it.next()) {
        const InstrBehavior &instr = *it.value();
        out << "instruction " << it.get()->c_str() << ":";
        // The bits come from the instruction's own opecode lines or from a literal in its type.
        // ADD sets op and fn itself and takes sh=00000 from R; LW sets nothing and takes op=100011
        // from I. Operand and dont_care fields have no entry.
        for (auto o = instr.opcodes().begin(); !o.atEnd(); o.next())
            out << " " << o.get()->c_str() << "[" << o.value()->range.msb() << ":"
                << o.value()->range.lsb() << "]=" << o.value()->bits.c_str();
        out << "\n";
        dumpWires(out, "global", instr.variables().globalTable());
        // stageTable returns null for 0 and for 21, so the loop has to start at 1 and relies on
        // numStages being at most 20.
        for (int k = 1; k <= numStages; ++k) {
            const std::string label = "stage" + std::to_string(k);
            dumpWires(out, label.c_str(), *instr.variables().stageTable(k));
        }
    }
    return out.str();
}

TEST(LargeDescription, BuildsTheExpectedTables) {
    FakeModelDatabase db = makeFixtureDatabase();
    const ParseOutcome outcome = parseDescription(kLargeDescription, db);
    const std::string &warnings = outcome.messages;
    // The load has to succeed although warnings are expected: an unused wire does not change the
    // code. ASSERT stops here on failure, because comparing the dump of a failed load would bury
    // the report under differences.
    ASSERT_EQ(outcome.code, 0) << outcome.report;
    // Wires never assigned are reported in declaration order and dropped.
    EXPECT_EQ(warnings,
              "pilgo: warning: the following variable was never used: epc: interrupt: EXTINT.\n"
              "pilgo: warning: the following variable was never used: d: instruction: LW, "
              "stage: 4.\n");
    EXPECT_EQ(numStages, 5);
    // SUB gives fn before op, yet its entries come out as op, sh, fn, the field order of type R.
    // CLK and RST come from clock_port and reset_port and take the first two port lines. PC shows
    // level rt, from its for_synthesis block, because this parse is not given "sim".
    EXPECT_EQ(dumpModel(),
              "name five top five_top\n"
              "stage 1 IF 0x1\n"
              "stage 2 ID 0xa\n"
              "stage 3 EX 0x4\n"
              "stage 4 MEM 0x60\n"
              "stage 5 WB 0x10\n"
              "resource PC usage1 pc32/rt/bit_width=32 ports5 functions: read/0 write/1\n"
              "resource IMEM usage2 mem32/rt/bit_width=32 ports8 functions: load/2 store/2\n"
              "resource DMEM usage3 mem32/rt/bit_width=32 ports8 functions: load/2 store/2\n"
              "resource GPR usage4 rf32/rt/bit_width=32 ports6 functions: read/0 write/1\n"
              "resource SR usage5 mask8/rt/bit_width=8 ports4 functions: read/0 write/1\n"
              "resource IR usage6 ir32/rt/bit_width=32 ports5 functions: read/0 write/1\n"
              "resource FLG usage7 mask1/rt/bit_width=1 ports2 functions: read/0\n"
              "resource IMASK usage8 mask1/rt/bit_width=1 ports2 functions: read/0\n"
              "resource TMP usage9 pc32/rt/bit_width=32 ports5 functions: read/0 write/1\n"
              "resource ALU usage0 alu32/rt/bit_width=32 ports4 functions: add/0\n"
              "port CLK bit dir0 attr1\n"
              "port RST bit dir0 attr2\n"
              "port IADDR vec[31:0] dir1 attr0\n"
              "port IDATA vec[31:0] dir0 attr0\n"
              "port DADDR vec[31:0] dir1 attr0\n"
              "port DDATA vec[31:0] dir0 attr0\n"
              "port NMI bit dir0 attr3\n"
              "port IRQ bit dir0 attr3\n"
              "port BUSY vec[0:0] dir2 attr3\n"
              "connect IMEM.addr -> IADDR\n"
              "connect IMEM.rdata -> IDATA\n"
              "connect DMEM.addr -> DADDR\n"
              "connect DMEM.rdata -> DDATA\n"
              "type R: op/0[31:26] rs/1[25:21] rt/1[20:16] rd/1[15:11] sh/2[10:6]00000 "
              "fn/0[5:0]\n"
              "type I: op/0[31:26]100011 rs/1[25:21] rt/1[20:16] imm/3[15:0]\n"
              "interrupt RESET type0 cause=RST/1\n"
              "interrupt NMINT type1 cause=NMI/0\n"
              "interrupt EXTINT type2 cause=IRQ/1 mask=SR.dout[7]=1\n"
              "interrupt OVF type3 causeType0 stage-1 sites0 mask=IMASK.dout[-1]=0\n"
              "interrupt ILL type3 causeType1 stage-1 sites0 nomask\n"
              "handler RESET\n"
              "handler NMINT\n"
              "  wires: epc=vec[31:0]\n"
              "handler EXTINT\n"
              "  wires: off=bit\n"
              "handler OVF\n"
              "handler ILL\n"
              "instruction ADD: op[31:26]=000000 sh[10:6]=00000 fn[5:0]=100000\n"
              "  global: a=vec[31:0] b=vec[31:0]\n"
              "  stage2: ra=vec[4:0]\n"
              "  stage3: s=vec[31:0] z=bit\n"
              "instruction LW: op[31:26]=100011\n"
              "instruction SUB: op[31:26]=000000 sh[10:6]=00000 fn[5:0]=100010\n");
}

// PC is the resource that tells the two blocks apart: for_simulation names behavior and
// for_synthesis names rt, and with "sim" the first one is used. IMEM has rt in both blocks, so its
// check guards against the level of one resource being applied to the others.
TEST(LargeDescription, SimulationModelsComeFromTheSimulationBlock) {
    FakeModelDatabase db = makeFixtureDatabase();
    const ParseOutcome outcome = parseDescription(kLargeDescription, db, "sim");
    ASSERT_EQ(outcome.code, 0) << outcome.report;
    EXPECT_STREQ(ResourceTable.find("PC").value()->modelSpec.designLevel.c_str(), "behavior");
    EXPECT_STREQ(ResourceTable.find("IMEM").value()->modelSpec.designLevel.c_str(), "rt");
}

// The base description without its mask register, interrupts, reserved field and unused wire:
// a small two-stage processor whose resources name the design level "rt", which the fixture
// database knows.
std::string workedExample() {
    // Each entry pairs a piece of kBaseDescription with its replacement, and an empty replacement
    // removes it. The removals depend on each other: EXT names both MSK and irq, so the register,
    // the port, the interrupts and their handlers have to go together. The fields [15:12] and
    // [11:0] become a single [15:0], which keeps the 16 low bits of the instruction covered.
    const Edit edits[] = {
        {"resource MSK : mask_register { model \"mask8\";\n"
         "for_simulation { design_level \"rt\";\nparameter \"bit_width=8\"; };\n"
         "for_synthesis { design_level \"rt\";\nparameter \"bit_width=8\"; }; };\n",
         ""},
        {"reserved [15:12] z = \"0000\"; dont_care [11:0] rest;", "dont_care [15:0] rest;"},
        {"port irq { direction in; connect_to internal_controller; };\n"
         "reset_interrupt RESET { cause_condition { port rst; active_value '1'; }; };\n"
         "external_interrupt EXT { cause_condition { port irq; active_value '1'; };\n"
         "mask_condition { mask_register MSK; mask_bitpos 3; active_value '0'; }; };\n"
         "internal_interrupt OVF { cause_condition_type instr_specific; };\n"
         "catch_interrupt RESET { };\ncatch_interrupt EXT { };\ncatch_interrupt OVF { };\n",
         ""},
        {"wire [31:0] g;\n", ""},
    };
    return applyEdits(kBaseDescription, edits, static_cast<int>(std::size(edits)));
}

TEST(LargeDescription, WorkedExampleNeedsAKnownDesignLevel) {
    // It loads as it is; with a design level the database does not know, the model query
    // fails at the first resource and the report names the resource, model and level.
    std::string text = workedExample();
    // The unchanged text is loaded first, so that the failure further down can come from nothing
    // but the replaced level names.
    FakeModelDatabase db = makeFixtureDatabase();
    EXPECT_EQ(parseDescription(text, db).code, 0);
    // The quotes belong to the pattern, which makes it four characters long and leaves the letters
    // rt inside other words alone. The loop ends because the replacement does not contain the
    // pattern.
    for (std::size_t at; (at = text.find("\"rt\"")) != std::string::npos;)
        text.replace(at, 4, "\"level1\"");
    const ParseOutcome outcome = parseDescription(text, db);
    EXPECT_EQ(outcome.code, 38);
    EXPECT_EQ(outcome.report, "pilgo error: code 38 : " + outcome.path +
                                  "(9)\nunsupported design level, resrc: PC, model: pc32, "
                                  "level: level1.\n");
}

TEST(LargeDescription, WorkedExampleLoadsAgainstTheBundledDatabase) {
    // The bundled register file also declares its number of registers.
    std::string text = workedExample();
    const std::size_t gpr = text.find("resource GPR");
    const std::size_t types = text.find("instr_type");
    // The search starts at the GPR resource and stops before the first instr_type, which leaves PC
    // and IR with their plain parameter. A replaced string has a space where the pattern has its
    // closing quote, so it is not found again. With no match left, npos is larger than types and
    // ends the loop. types is taken once, before the replacements, each of which lengthens the
    // text by 12 characters.
    for (std::size_t at; (at = text.find("\"bit_width=32\"", gpr)) < types;)
        text.replace(at, 14, "\"bit_width=32 num_regs=32\"");

    const ParseOutcome outcome = parseDescription(text, Plg::defaultModelDatabase());
    ASSERT_EQ(outcome.code, 0) << outcome.report;
    // The bundled models offer more than the fixture ones: pc32 has 6 ports here against 5 in the
    // large test, and adds load, increment and nop. The usage numbers 1, 6 and 4 are codes of the
    // resource classes, not positions. No interrupt or handler lines appear, since workedExample
    // removes those statements.
    EXPECT_EQ(dumpModel(),
              "name tiny top tiny_top\n"
              "stage 1 IF 0x1\n"
              "stage 2 EX 0x6\n"
              "resource PC usage1 pc32/rt/bit_width=32 ports6 functions: read/0 write/1 "
              "load/1 increment/1 nop/1\n"
              "resource IR usage6 ir32/rt/bit_width=32 ports5 functions: read/0 write/1 nop/1\n"
              "resource GPR usage4 rf32/rt/bit_width=32 num_regs=32 ports9 functions: read/0 "
              "read2/0 write/1 nop/1\n"
              "port clk bit dir0 attr1\n"
              "port rst bit dir0 attr2\n"
              "port imem_addr vec[31:0] dir1 attr0\n"
              "connect PC.dout -> imem_addr\n"
              "type RTYPE: op/0[31:26] rs/1[25:21] rt/1[20:16] rest/3[15:0]\n"
              "instruction MOVE: op[31:26]=000001\n"
              "  stage2: ir=vec[31:0] r=vec[4:0] v=vec[31:0]\n");
}

} // namespace
} // namespace PlgTest
