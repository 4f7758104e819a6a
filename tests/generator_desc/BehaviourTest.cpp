// Statements and expressions of stage blocks and handling blocks: a description that uses each
// statement kind builds the expected wires, definitions, executions and throw sites; one edit
// of it per error code gives the code, its line and its message in instruction and interrupt
// form; wires never assigned are reported.
#include "BaseDescription.h"
#include "DescriptionRunner.h"
#include "FakeModelDatabase.h"

#include "generator/core/DescriptionTables.h"
#include "generator/core/ErrorReport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace PlgTest {
namespace {

using namespace Plg;

// The base head with three stages and an ALU (lines 1 to 25), then interrupts of each kind and
// one instruction that uses every statement kind; the error lines below count from line 1.
std::string behaviourDescription() {
    // The first edit replaces two lines with two, and the second turns one stage line into two, so
    // the head grows from 19 lines to 20. With decoding and execution split, IF is stage 1, ID is
    // stage 2 and EX is stage 3; the stage blocks and the expected messages use these numbers.
    const Edit edits[] = {
        {"\"tiny\" {\nnum_stages 2;", "\"beh\" {\nnum_stages 3;"},
        {"stage EX : decode_stage, exec_stage;",
         "stage ID : decode_stage;\nstage EX : exec_stage;"},
    };
    return applyEdits(kBaseHead, edits, static_cast<int>(std::size(edits))) +
           resourceText("ALU", "alu32", 32) +
           R"(instr_type R { opecode [31:26] op; operand [25:21] rs;
operand [20:16] rt; dont_care [15:0] rest; };
top_module beh_top; clock_port clk; reset_port rst;
port irq { direction in; connect_to internal_controller; };
reset_interrupt RESET { cause_condition { port rst; active_value '1'; }; };
external_interrupt EXT { cause_condition { port irq; active_value '1'; }; };
internal_interrupt OVF { cause_condition_type instr_specific; };
internal_interrupt ILL { cause_condition_type decode_error; };
catch_interrupt RESET { };
catch_interrupt EXT { wire [31:0] pc; wire d; wire [31:0] h; wire n;
pc = saved_pc;
d = ds_offset;
h = (d) ? pc : pc;
n = ~d;
null = PC.write(h);
};
catch_interrupt OVF { };
catch_interrupt ILL { };
instruction ADD : R { opecode op = "000001";
wire [31:0] ir; wire [31:0] a; wire [31:0] b; wire z; wire [4:0] rb;
stage 1 : { ir = IR.read(); };
stage 2 : { wire [4:0] ra;
ra = ir[25:21];
rb = ir[20:16];
a = GPR.read(ra);
b = GPR.read(rb);
};
stage 3 : { wire [31:0] s; wire nz; wire [31:0] m; wire [31:0] o; wire [63:0] c;
wire t; wire hi; wire [5:0] opc; wire k; wire one; wire [1:0] two; wire [31:0] v;
<s, z> = ALU.add(a, b);
nz = ~z;
m = a & b;
o = a | s;
c = < a, b >;
t = z == '1';
hi = ir[31];
opc = ir[31:26];
k = opc != "000001";
one = '1';
two = "10";
v = (z) ? s : m;
null = [nz] GPR.write(rb, v);
[t] throw OVF;
};
};
}
)";
}

// Prints the kind next to the bounds, so that a vector of one bit and a single bit do not look
// alike: 31 down to 0 gives vec[31:0], and a single bit is expected as bit[0:0].
std::string typeText(const Type &type) {
    std::ostringstream out;
    out << (type.isVector() ? "vec" : "bit") << "[" << type.range().msb() << ":"
        << type.range().lsb() << "]";
    return out.str();
}

// Tries the concrete expression classes in turn and returns the tag of the first that fits, so a
// class derived from another one in the chain would have to be tested before its base. An
// expression of no listed class gives "?", which then shows up as a difference in the dump. A new
// expression class needs its own test here.
const char *kindOf(const ExpBase *e) {
    if (dynamic_cast<const ExpVariableRef *>(e))
        return "ref";
    if (dynamic_cast<const ExpBitAnd *>(e))
        return "and";
    if (dynamic_cast<const ExpBitOr *>(e))
        return "or";
    if (dynamic_cast<const ExpBitNot *>(e))
        return "not";
    if (dynamic_cast<const ExpCmpEqual *>(e))
        return "eq";
    if (dynamic_cast<const ExpCmpNotEqual *>(e))
        return "ne";
    if (dynamic_cast<const ExpConcat *>(e))
        return "concat";
    if (dynamic_cast<const ExpBitSelect *>(e))
        return "bit";
    if (dynamic_cast<const ExpPartSelect *>(e))
        return "part";
    if (dynamic_cast<const ExpBinLiteral *>(e))
        return "literal";
    if (dynamic_cast<const ExpAlternative *>(e))
        return "alt";
    if (dynamic_cast<const ExpSavedPc *>(e))
        return "saved_pc";
    if (dynamic_cast<const ExpDSOffset *>(e))
        return "ds_offset";
    if (dynamic_cast<const ExpFuncExec *>(e))
        return "call";
    return "?";
}

// One line per wire: name, type, stage, the definition's kind, operands and type.
void dumpWires(std::ostringstream &out, const char *label, const VariableTable &table) {
    // The dump follows the order of the table, and the expected text relies on that being the
    // order of declaration: rb comes after z in the ADD lines, although rb is assigned in stage 2
    // and z in stage 3.
    for (auto it = table.begin(); !it.atEnd(); it.next()) {
        const VariableInfo &v = *it.value();
        out << label << " " << it.get()->c_str() << " " << typeText(v.type()) << " @"
            << v.assignedStage();
        // A wire without a definition gets a line that ends after its stage number.
        if (const ExpBase *e = v.definition()) {
            out << " = " << kindOf(e) << "(";
            List<String> names;
            // The list holds the names of the wires that the expression reads, with repeats and
            // without literals. So h = (d) ? pc : pc is expected as alt(d,pc,pc), and t = z == '1'
            // as eq(z).
            e->variables(names);
            for (auto n = names.begin(); !n.atEnd(); n.next())
                out << (n == names.begin() ? "" : ",") << n.get()->c_str();
            out << ")";
            // One call can feed several wires, so the output index is needed to tell them apart:
            // for <s, z> = ALU.add(a, b), s shows ALU.add#0 and z shows ALU.add#1.
            if (auto *call = dynamic_cast<const ExpFuncExec *>(e))
                out << call->resource().c_str() << "." << call->function().c_str() << "#"
                    << call->outputIndex();
            // A literal reads no wires and leaves the parentheses empty, so its bits are printed
            // after them: two = "10" gives literal()10.
            if (auto *lit = dynamic_cast<const ExpBinLiteral *>(e))
                out << lit->literal().bits().c_str();
            // This is the type of the expression, while the one after the name is the type of the
            // wire. They differ for calls: ir is vec[31:0], but its IR.read call is expected as
            // bit[0:0]. For a part select this type is the only trace of the bounds: rb =
            // ir[20:16] prints part(ir):vec[4:0].
            out << ":" << typeText(e->type());
        }
        out << "\n";
    }
}

// Prints one line per call in the list, however many wires the call feeds: ALU.add(a,b) appears
// once although it defines both s and z. Calls whose result goes to null, such as GPR.write,
// appear only here, since no wire holds them as its definition.
void dumpExecs(std::ostringstream &out, const char *label, const FuncExecList &list) {
    for (auto it = list.begin(); !it.atEnd(); it.next()) {
        out << label << " exec " << it.get()->resource.c_str() << "." << it.get()->function.c_str()
            << "(";
        for (auto a = it.get()->arguments.begin(); !a.atEnd(); a.next())
            out << (a == it.get()->arguments.begin() ? "" : ",") << a.get()->c_str();
        // The condition is the name of the guarding wire: [nz] GPR.write(rb, v) ends in "if nz".
        // For a call without a guard it is empty, so the line ends in "if" and a space, and the
        // expected text must keep that space.
        out << ") if " << it.get()->condition.c_str() << "\n";
    }
}

// All tables go into one string that is compared at once, so the order of tables and entries is
// tested along with their contents.
TEST(Behaviour, EachStatementKindBuildsItsTables) {
    FakeModelDatabase db = makeFixtureDatabase();
    const ParseOutcome outcome = parseDescription(behaviourDescription(), db);
    const std::string &warnings = outcome.messages;
    // An assertion, not an expectation, because the lookups below dereference what they find and
    // so need the entries of a successful parse. On failure the parser's report is printed.
    ASSERT_EQ(outcome.code, 0) << outcome.report;
    // Each wire of the unedited description is assigned somewhere, so no warning about an unused
    // one may appear.
    EXPECT_EQ(warnings, "");

    std::ostringstream out;
    // The results lie in global tables that the parse fills, not in the outcome. The lookup is
    // dereferenced without an end test, so the name must be one that the description declares.
    const InterruptBehavior &ext = *InterruptBehaviorTable.find("EXT").value();
    dumpWires(out, "EXT", ext.variables);
    dumpExecs(out, "EXT", ext.funcExecs);
    const InstrBehavior &add = *InstrTable.find("ADD").value();
    // Wires declared on the instruction are kept apart from those of its stages. They are dumped
    // once under the plain label ADD, and the number after @ tells which stage assigns them.
    dumpWires(out, "ADD", add.variables().globalTable());
    // Stages count from 1, and the upper bound matches the num_stages 3 of the edited head. Stage
    // 1 of ADD declares no wires of its own, so it contributes only its IR.read() line.
    for (int k = 1; k <= 3; ++k) {
        const std::string label = "ADD" + std::to_string(k);
        dumpWires(out, label.c_str(), *add.variables().stageTable(k));
        dumpExecs(out, label.c_str(), *add.funcExecs().get(k));
    }
    // specific() is cast to the class for interrupts that instructions throw; a null result would
    // mean that OVF, declared as instr_specific, was stored as some other kind. The assertion
    // stops the test before the pointer is used.
    const auto *ovf = dynamic_cast<const InternalIntrSpecificInfo *>(
        InterruptTable.find("OVF").value()->specific());
    ASSERT_NE(ovf, nullptr);
    // The stage is stored once for the whole interrupt, not per throw site. That fits the rule
    // behind code 111, by which an interrupt may not be thrown at several stages.
    out << "OVF stage " << ovf->stage();
    // Each throw site has the instruction's name as its key and the guarding wire as its value, so
    // [t] throw OVF in ADD is printed as "ADD if t".
    for (auto it = ovf->throwSites().begin(); !it.atEnd(); it.next())
        out << " " << it.get()->c_str() << " if " << it.value()->c_str();
    out << "\n";
    EXPECT_EQ(out.str(), "EXT pc vec[31:0] @1 = saved_pc():vec[31:0]\n"
                         "EXT d bit[0:0] @1 = ds_offset():bit[0:0]\n"
                         "EXT h vec[31:0] @1 = alt(d,pc,pc):vec[31:0]\n"
                         "EXT n bit[0:0] @1 = not(d):bit[0:0]\n"
                         "EXT exec PC.write(h) if \n"
                         "ADD ir vec[31:0] @1 = call()IR.read#0:bit[0:0]\n"
                         "ADD a vec[31:0] @2 = call(ra)GPR.read#0:bit[0:0]\n"
                         "ADD b vec[31:0] @2 = call(rb)GPR.read#0:bit[0:0]\n"
                         "ADD z bit[0:0] @3 = call(a,b)ALU.add#1:bit[0:0]\n"
                         "ADD rb vec[4:0] @2 = part(ir):vec[4:0]\n"
                         "ADD1 exec IR.read() if \n"
                         "ADD2 ra vec[4:0] @2 = part(ir):vec[4:0]\n"
                         "ADD2 exec GPR.read(ra) if \n"
                         "ADD2 exec GPR.read(rb) if \n"
                         "ADD3 s vec[31:0] @3 = call(a,b)ALU.add#0:bit[0:0]\n"
                         "ADD3 nz bit[0:0] @3 = not(z):bit[0:0]\n"
                         "ADD3 m vec[31:0] @3 = and(a,b):vec[31:0]\n"
                         "ADD3 o vec[31:0] @3 = or(a,s):vec[31:0]\n"
                         "ADD3 c vec[63:0] @3 = concat(a,b):vec[63:0]\n"
                         "ADD3 t bit[0:0] @3 = eq(z):bit[0:0]\n"
                         "ADD3 hi bit[0:0] @3 = bit(ir):bit[0:0]\n"
                         "ADD3 opc vec[5:0] @3 = part(ir):vec[5:0]\n"
                         "ADD3 k bit[0:0] @3 = ne(opc):bit[0:0]\n"
                         "ADD3 one bit[0:0] @3 = literal()1:bit[0:0]\n"
                         "ADD3 two vec[1:0] @3 = literal()10:vec[1:0]\n"
                         "ADD3 v vec[31:0] @3 = alt(z,s,m):vec[31:0]\n"
                         "ADD3 exec ALU.add(a,b) if \n"
                         "ADD3 exec GPR.write(rb,v) if nz\n"
                         "OVF stage 3 ADD if t\n");
}

struct BehaviourError {
    // The one replacement that breaks the valid description. No replacement in the table adds or
    // removes a line break, so the lines after it keep their numbers.
    Edit edit;
    int code;
    int line;
    const char *message;
};

TEST(Behaviour, EachCodeInItsInstructionAndInterruptForm) {
    // Where a statement breaks two rules, the expected code fixes which check comes first. For &,
    // both names are looked up before either is tested for a value: q & one and one & q both give
    // 79 for q. A concatenation goes operand by operand, so < a, one, q > stops at one with 82 and
    // never gets to q. In <s, s> = ALU.add(a, b) the second output is a single bit and s has 32,
    // so the type mismatch, 78, wins over the double assignment, 80.
    const std::vector<BehaviourError> cases = {
        {{"one = '1';", "null = '1';"},
         76,
         64,
         "too few variables on left hand side of assignment: instruction: ADD stage: 3 line: "
         "12.\n"},
        {{"<s, z> = ALU.add(a, b);", "null = ALU.add(a, b);"},
         76,
         55,
         "too few variables on left hand side of assignment: instruction: ADD stage: 3 line: 3.\n"},
        {{"nz = ~z;", "<nz, k> = ~z;"},
         77,
         56,
         "too many variables on left hand side of assignment: instruction: ADD stage: 3 line: "
         "4.\n"},
        {{"one = '1';", "one = \"1\";"},
         78,
         64,
         "type mismatch in assignment: instruction: ADD stage: 3 line: 12.\n"},
        {{"v = (z) ? s : m;", "v = (z) ? z : t;"},
         78,
         66,
         "type mismatch in assignment: instruction: ADD stage: 3 line: 14.\n"},
        {{"nz = ~z;", "nz = ~q;"},
         79,
         56,
         "undefined variable: instruction: ADD stage: 3 line: 4\nerror variable: q.\n"},
        {{"hi = ir[31];", "hi = ra[0];"},
         79,
         61,
         "undefined variable: instruction: ADD stage: 3 line: 9\nerror variable: ra.\n"},
        {{"one = '1';", "z = '1';"},
         80,
         64,
         "multiple assignment to the same variable: instruction: ADD stage: 3 line: 12\nerror "
         "variable: z.\n"},
        {{"m = a & b;", "m = a & rb;"},
         81,
         57,
         "invalid operand, instr: ADD, stage: 3, line: 5.\n"},
        {{"t = z == '1';", "t = z == \"1\";"},
         81,
         60,
         "invalid operand, instr: ADD, stage: 3, line: 8.\n"},
        {{"nz = ~z;", "nz = ~one;"},
         82,
         56,
         "uninitialized variable referenced: instruction: ADD stage: 3 line: 4\nerror variable: "
         "one.\n"},
        {{"m = a & b;", "m = q & one;"},
         79,
         57,
         "undefined variable: instruction: ADD stage: 3 line: 5\nerror variable: q.\n"},
        {{"m = a & b;", "m = one & q;"},
         79,
         57,
         "undefined variable: instruction: ADD stage: 3 line: 5\nerror variable: q.\n"},
        {{"c = < a, b >;", "c = < a, one, q >;"},
         82,
         59,
         "uninitialized variable referenced: instruction: ADD stage: 3 line: 7\nerror variable: "
         "one.\n"},
        {{"ALU.add(a, b)", "ALX.add(a, b)"},
         83,
         55,
         "undefined resource: instruction: ADD stage: 3 line: 3\nerror resource: ALX.\n"},
        {{"ALU.add(a, b)", "ALU.sub(a, b)"},
         84,
         55,
         "function not supported by a resource: instruction: ADD stage: 3 line: 3\ntarget "
         "resource: ALU, error function: sub.\n"},
        {{"ALU.add(a, b)", "ALU.add(a)"},
         85,
         55,
         "too few parameters passed to a function: instruction: ADD stage: 3 line: 3\ntarget "
         "function: ALU.add().\n"},
        {{"ALU.add(a, b)", "ALU.add(a, b, a)"},
         86,
         55,
         "too many parameters passed to a function: instruction: ADD stage: 3 line: 3\ntarget "
         "function: ALU.add().\n"},
        {{"ALU.add(a, b)", "ALU.add(a, rb)"},
         87,
         55,
         "parameter type mismatch in function execution: instruction: ADD stage: 3 line: 3\ntarget "
         "function: ALU.add(), error argument: rb.\n"},
        {{"<s, z> = ALU.add(a, b);", "<s, v> = ALU.add(a, b);"},
         78,
         55,
         "type mismatch in assignment: instruction: ADD stage: 3 line: 3.\n"},
        {{"<s, z> = ALU.add(a, b);", "<s, z, k> = ALU.add(a, b);"},
         77,
         55,
         "too many variables on left hand side of assignment: instruction: ADD stage: 3 line: "
         "3.\n"},
        {{"<s, z> = ALU.add(a, b);", "<s, s> = ALU.add(a, b);"},
         78,
         55,
         "type mismatch in assignment: instruction: ADD stage: 3 line: 3.\n"},
        {{"hi = ir[31];", "hi = z[0];"},
         88,
         61,
         "invalid bit/range selector on single bit type data: instruction: ADD stage: 3 line: "
         "9\nerror variable: z.\n"},
        {{"hi = ir[31];", "hi = ir[32];"},
         89,
         61,
         "out-of-range bit/range selector on vector type data: instruction: ADD stage: 3 line: "
         "9\nerror variable: ir.\n"},
        {{"opc = ir[31:26];", "opc = ir[32:27];"},
         89,
         62,
         "out-of-range bit/range selector on vector type data: instruction: ADD stage: 3 line: "
         "10\nerror variable: ir.\n"},
        {{"opc = ir[31:26];", "opc = ir[26:31];"},
         90,
         62,
         "upper bound of range selector was less than lower bound: instruction: ADD stage: 3 line: "
         "10\nerror variable: ir.\n"},
        {{"v = (z) ? s : m;", "v = (a) ? s : m;"},
         91,
         66,
         "vector type variable specified as a condition: instruction: ADD stage: 3 line: 14\nerror "
         "variable: a.\n"},
        {{"null = [nz] GPR", "null = [a] GPR"},
         91,
         67,
         "vector type variable specified as a condition: instruction: ADD stage: 3 line: 15\nerror "
         "variable: a.\n"},
        {{"[t] throw OVF;", "[a] throw OVF;"},
         91,
         68,
         "vector type variable specified as a condition: instruction: ADD stage: 3 line: 16\nerror "
         "variable: a.\n"},
        {{"v = (z) ? s : m;", "v = (z) ? s : z;"},
         92,
         66,
         "type mismatch between two variables conditionally selected: instruction: ADD stage: 3 "
         "line: 14\nerror variables: s, z.\n"},
        {{"[t] throw OVF;", "throw NOPE;"},
         107,
         68,
         "undeclared interrupt thrown: instruction: ADD stage: 3 line: 16\nerror interrupt name: "
         "NOPE.\n"},
        {{"[t] throw OVF;", "throw EXT;"},
         108,
         68,
         "an interrupt other than internal one thrown: instruction: ADD stage: 3 line: 16\nerror "
         "interrupt name: EXT.\n"},
        {{"[t] throw OVF;", "throw ILL;"},
         109,
         68,
         "an interrupt of decode-error type thrown: instruction: ADD stage: 3 line: 16\nerror "
         "interrupt name: ILL.\n"},
        {{"[t] throw OVF;", "[t] throw OVF; throw OVF;"},
         110,
         68,
         "the following interrupt thrown more than twice within a stage: instruction: ADD stage: 3 "
         "line: 16\nerror interrupt name: OVF.\n"},
        {{"stage 1 : { ir = IR.read(); };", "stage 1 : { ir = IR.read(); throw OVF; };"},
         111,
         68,
         "the same interrupt thrown at several stages: instruction: ADD stage: 3 line: 16\nerror "
         "interrupt name: OVF\nprevious definition: stage 1, instruction ADD.\n"},
        {{"n = ~d;", "null = ~d;"},
         76,
         39,
         "too few variables on left hand side of assignment: interrupt: EXT line: 5.\n"},
        {{"pc = saved_pc;", "null = saved_pc;"},
         76,
         36,
         "too few variables on left hand side of assignment: interrupt: EXT line: 2.\n"},
        {{"n = ~d;", "<n, d> = ~d;"},
         77,
         39,
         "too many variables on left hand side of assignment: interrupt: EXT line: 5.\n"},
        {{"wire [31:0] pc;", "wire [15:0] pc;"},
         78,
         36,
         "type mismatch in assignment: interrupt: EXT line: 2.\n"},
        {{"wire d;", "wire [1:0] d;"},
         78,
         37,
         "type mismatch in assignment: interrupt: EXT line: 3.\n"},
        {{"n = ~d;", "n = ~q;"},
         79,
         39,
         "undefined variable: interrupt: EXT line: 5\nerror variable: q.\n"},
        {{"n = ~d;", "d = ~d;"},
         80,
         39,
         "multiple assignment to the same variable: interrupt: EXT line: 5\nerror variable: d.\n"},
        {{"n = ~d;", "n = d & pc;"}, 81, 39, "invalid operand, interrupt: EXT, line: 5.\n"},
        {{"n = ~d;", "n = ~n;"},
         82,
         39,
         "uninitialized variable referenced: interrupt: EXT line: 5\nerror variable: n.\n"},
        {{"PC.write(h)", "PX.write(h)"},
         83,
         40,
         "undefined resource: interrupt: EXT line: 6\nerror resource: PX.\n"},
        {{"PC.write(h)", "PC.load(h)"},
         84,
         40,
         "function not supported by a resource: interrupt: EXT line: 6\ntarget resource: PC, error "
         "function: load.\n"},
        {{"PC.write(h)", "PC.write()"},
         85,
         40,
         "too few parameters passed to a function: interrupt: EXT line: 6\ntarget function: "
         "PC.write().\n"},
        {{"PC.write(h)", "PC.write(h, h)"},
         86,
         40,
         "too many parameters passed to a function: interrupt: EXT line: 6\ntarget function: "
         "PC.write().\n"},
        {{"PC.write(h)", "PC.write(d)"},
         87,
         40,
         "parameter type mismatch in function execution: interrupt: EXT line: 6\ntarget function: "
         "PC.write(), error argument: d.\n"},
        {{"n = ~d;", "n = d[0];"},
         88,
         39,
         "invalid bit/range selector on single bit type data: interrupt: EXT line: 5\nerror "
         "variable: d.\n"},
        {{"n = ~d;", "n = h[32];"},
         89,
         39,
         "out-of-range bit/range selector on vector type data: interrupt: EXT line: 5\nerror "
         "variable: h.\n"},
        {{"n = ~d;", "n = pc[0:1];"},
         90,
         39,
         "upper bound of range selector was less than lower bound: interrupt: EXT line: 5\nerror "
         "variable: pc.\n"},
        {{"h = (d) ? pc : pc;", "h = (pc) ? pc : pc;"},
         91,
         38,
         "vector type variable specified as a condition: interrupt: EXT line: 4\nerror variable: "
         "pc.\n"},
        {{"h = (d) ? pc : pc;", "h = (d) ? pc : d;"},
         92,
         38,
         "type mismatch between two variables conditionally selected: interrupt: EXT line: "
         "4\nerror variables: pc, d.\n"},
    };
    for (const BehaviourError &c : cases) {
        // Each case gets its own database and its own copy of the text, so no edit carries over
        // into the next case.
        FakeModelDatabase db = makeFixtureDatabase();
        const std::string text = applyEdits(behaviourDescription(), &c.edit, 1);
        // Labels a failure with the replacement text, since several cases share the same code.
        SCOPED_TRACE(c.edit.to);
        const ParseOutcome outcome = parseDescription(text, db);
        EXPECT_EQ(outcome.code, c.code);
        // The report is compared whole, so a second error or any extra text after the first
        // message would fail the case as well.
        EXPECT_EQ(outcome.report, "pilgo error: code " + std::to_string(c.code) + " : " +
                                      outcome.path + "(" + std::to_string(c.line) + ")\n" +
                                      c.message);
    }
}

// saved_pc takes the type of the program counter's read output; a counter without a usable read
// function is refused at the statement. (An output that is no port of the counter, 48, is
// already refused by the function-text reader.)
TEST(Behaviour, SavedPcNeedsTheCounterRead) {
    // The ports of a substitute counter model. It has two 32-bit outputs so that a read function
    // can name both and still refer only to ports that exist; otherwise the function-text reader
    // would refuse it before saved_pc is looked at.
    const std::string ports = "clk in bit clock\n"
                              "din in bit_vector 31 0 data\n"
                              "dout out bit_vector 31 0 data\n"
                              "dout2 out bit_vector 31 0 data\n";
    // Shared by both cases, so that the substitute model differs from a usable counter in its read
    // function and still offers the write that the EXT block calls.
    const std::string write = "function write { input { bit [31:0] din; } }\n";
    // The first case adds nothing, so the model has no read at all and gives 46. The second adds a
    // read with two outputs, which leaves no single type for saved_pc to take, and gives 47.
    const struct {
        const char *functions;
        int code;
        const char *message;
    } cases[] = {
        {"", 46, "'program_counter' has no read() function : (2) EXT.\n"},
        {"function read { output { bit [31:0] dout; bit [31:0] dout2; } }\n", 47,
         "'program_counter' has illegal read() function : (2) EXT.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        FakeModelDatabase db = makeFixtureDatabase();
        // The model is stored as a pair of texts, first the ports and then the functions. Its key
        // must equal the model name that the edit below puts into the PC resource.
        db.models["pcx"] = {ports, write + c.functions};
        const Edit edit{"\"pc32\"", "\"pcx\""};
        const ParseOutcome outcome =
            parseDescription(applyEdits(behaviourDescription(), &edit, 1), db);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.report, "pilgo error: code " + std::to_string(c.code) + " : " +
                                      outcome.path + "(36)\n" + c.message);
    }
}

} // namespace
} // namespace PlgTest

namespace PlgTest {
namespace {

TEST(Behaviour, WiresNeverAssignedAreReportedAndDropped) {
    // Adds unused wires at the three places where a wire can be declared here: g1 and g2 on the
    // instruction, u in its stage 2 and w in the handling block of EXT. Nothing assigns or reads
    // them.
    const std::vector<Edit> edits = {
        {"wire [4:0] rb;", "wire [4:0] rb; wire g1; wire [3:0] g2;"},
        {"stage 2 : { wire [4:0] ra;", "stage 2 : { wire [4:0] ra; wire u;"},
        {"wire [31:0] h; wire n;", "wire [31:0] h; wire n; wire w;"},
    };
    FakeModelDatabase db = makeFixtureDatabase();
    const std::string text =
        applyEdits(behaviourDescription(), edits.data(), static_cast<int>(edits.size()));
    const ParseOutcome outcome = parseDescription(text, db);
    const std::string &warnings = outcome.messages;
    // Unused wires give warnings only: the parse must still succeed with code 0, and the table
    // lookups below depend on that.
    ASSERT_EQ(outcome.code, 0) << outcome.report;
    // The order is part of the check: the interrupt's wire comes first, then the instruction's
    // wires as declared, then those of its stages. Only a wire of a stage has the stage number in
    // its message.
    EXPECT_EQ(warnings,
              "pilgo: warning: the following variable was never used: w: interrupt: EXT.\n"
              "pilgo: warning: the following variable was never used: g1: instruction: ADD.\n"
              "pilgo: warning: the following variable was never used: g2: instruction: ADD.\n"
              "pilgo: warning: the following variable was never used: u: instruction: ADD, "
              "stage: 2.\n");
    const InstrBehavior &add = *InstrTable.find("ADD").value();
    // A lookup that finds nothing returns an iterator at its end, which here shows that the wire
    // was removed from the table and not merely reported.
    EXPECT_TRUE(add.variables().globalTable().find("g1").atEnd());
    EXPECT_TRUE(add.variables().stageTable(2)->find("u").atEnd());
    // The counterpart to u in the same table: ra is assigned in stage 2 and must stay, so dropping
    // must pick single wires and not clear the stage's table.
    EXPECT_FALSE(add.variables().stageTable(2)->find("ra").atEnd());
    EXPECT_TRUE(InterruptBehaviorTable.find("EXT").value()->variables.find("w").atEnd());
}

} // namespace
} // namespace PlgTest
