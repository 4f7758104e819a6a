// vorn_client's model queries on the client's own database: what each command writes into
// the result file, the error lines of failing library calls, and the argument syntax.
#include "client_test_support.h"

using namespace client_test;

namespace {

// The leading newline ends a text that has no newline of its own. After "add : s = a + b" the dot
// stands on the very next line, while an estimate such as "(1.00,2.50,3.46)\n" already ends its
// line, so an empty line comes before the dot.
const std::string kSuccess = "\n.\n1000\n.\n";
// Expected after a command that parsed but failed in a library call or on its language. Rows for
// syntax errors expect no trailer at all, so it must not be added to them.
const std::string kFailure = "\n.\n5000\n.\n";
const std::string kParams = "width=32:stage=2:bit_width=32";
// Adds the priority entry to the same colon-separated list. All three successful estimate rows use
// it; the timing row with only width and stage expects code 12 instead.
const std::string kEstimateParams = kParams + ":priority=area";

// The command is quoted exactly as it was given, inner blanks and trailing text included, so a row
// must pass the same string here as in its first field.
std::string syntaxError(const std::string &command) {
    return "vorn_server: Error: command syntax error. \"" + command + "\"\n";
}

// Builds two lines that carry the same code, the inner call first and the step that made it
// second. With "vorn_basic_search", "vorn_netif_parameter" and 3 they end in
// "vorn_basic_search(3)" and "vorn_netif_parameter(3)".
std::string callFailed(const std::string &call, const std::string &step, int code) {
    const std::string suffix = "(" + std::to_string(code) + ")\n";
    return "vorn_server: Error: " + call + suffix + "vorn_server: Error: " + step + suffix;
}

TEST_F(ClientQueryTest, ParameterAndMethodTexts) {
    // The notice marker is part of this text because a successful parameter answer carries it; the
    // other successful answers in this test do not.
    const std::string params = "@NOTICE@width\n 16\n 32\nstage\n 2\nbit_width\n 32\n";
    const std::string function = "function add {\n  input { bit[31:0] a; bit[31:0] b; }\n"
                                 "  output { bit[31:0] s; }\n}";
    // Blanks around an argument are dropped, a further word after a parameter argument is ignored,
    // and "RT" works as "rt". Blanks may follow the closing parenthesis, but other text may not.
    // The last field is false in just the rows that expect a syntax error. The 511-character row
    // names an unknown model on purpose: its search error 3 shows that the argument passed the
    // syntax check and reached the library.
    check({
        {"parameter(alu32,rt)", params + kSuccess, "", true},
        {"parameter( alu32 more ,rt  junk )", params + kSuccess, "", true},
        {"parameter(nomodel,rt)", "@NOTICE@" + kFailure,
         callFailed("vorn_basic_search", "vorn_netif_parameter", 3), true},
        {"parameter(alu32,gates)", "@NOTICE@" + kFailure,
         callFailed("vorn_basic_convert_design_level_str", "vorn_netif_parameter", 4), true},
        {"function(alu32,rt," + kParams + ")", function + kSuccess, "", true},
        {"function( alu32 ,RT," + kParams + ")  ", function + kSuccess, "", true},
        {"function(bare,rt,p)", "@NOTICE@" + kFailure,
         callFailed("vorn_basic_ffunction_description", "vorn_netif_function", 66), true},
        {"fc(alu32,rt," + kParams + ")", "add : s = a + b" + kSuccess, "", true},
        {"portinfo(alu32,rt," + kParams + ")",
         "a in bit_vector 31 0 data\nb in bit_vector 31 0 data\ns out bit_vector 31 0 data" +
             kSuccess,
         "", true},
        // Argument syntax.
        {"function(alu32,rt,)", "@NOTICE@", syntaxError("function(alu32,rt,)"), false},
        {"function(alu32,rt,a,b)", "@NOTICE@", syntaxError("function(alu32,rt,a,b)"), false},
        {"function(alu32,rt)", "@NOTICE@", syntaxError("function(alu32,rt)"), false},
        {"function( ,rt,p)", "@NOTICE@", syntaxError("function( ,rt,p)"), false},
        {"function(alu32,rt,p) x", "@NOTICE@", syntaxError("function(alu32,rt,p) x"), false},
        {"parameter(alu32,rt,x)", "@NOTICE@", syntaxError("parameter(alu32,rt,x)"), false},
        {"parameter(alu32,)", "@NOTICE@", syntaxError("parameter(alu32,)"), false},
        // Arguments longer than 511 characters are refused.
        {"function(" + std::string(512, 'm') + ",rt,p)", "@NOTICE@",
         syntaxError("function(" + std::string(512, 'm') + ",rt,p)"), false},
        {"function(alu32,rt," + std::string(512, 'p') + ")", "@NOTICE@",
         syntaxError("function(alu32,rt," + std::string(512, 'p') + ")"), false},
        {"function(nomodel,rt," + std::string(511, 'p') + ")", "@NOTICE@" + kFailure,
         callFailed("vorn_basic_search", "vorn_netif_function", 3), true},
    });
}

TEST_F(ClientQueryTest, Estimates) {
    // The first argument must suit the command: "delay" is accepted by timing and refused by
    // shape, and "area" the other way round. Such a mismatch is a syntax error, so no library call
    // is reported. The last row is refused for its missing closing parenthesis.
    check({
        // Minimum, typical, maximum with two decimals; the area in gates.
        {"timing(delay,alu32,rt," + kEstimateParams + ")", "(1.00,2.50,3.46)\n" + kSuccess, "",
         true},
        {"shape(area,alu32,rt," + kEstimateParams + ")", "(400.00,500.00,600.00)\n" + kSuccess, "",
         true},
        {"power(power,alu32,rt," + kEstimateParams + ")", "(0.30,0.60,0.90)\n" + kSuccess, "",
         true},
        {"timing(delay,alu32,rt,width=32:stage=2)", "@NOTICE@" + kFailure,
         callFailed("vorn_basic_timing", "vorn_netif_timing", 12), true},
        {"shape(delay,alu32,rt,x)", "@NOTICE@", syntaxError("shape(delay,alu32,rt,x)"), false},
        {"timing(area,alu32,rt,x)", "@NOTICE@", syntaxError("timing(area,alu32,rt,x)"), false},
        {"power( power ,alu32,rt,x", "@NOTICE@", syntaxError("power( power ,alu32,rt,x"), false},
    });
}

TEST_F(ClientQueryTest, InstanceAndScript) {
    // Letters straight after the command name are tolerated, so "instancexyz" answers as instance
    // and "scriptx" as script. The model is looked up before the language is judged: an unknown
    // model with VORN_LANG_SYSTEMC expects search error 3, not the language message. Plain "vhdl"
    // is refused because the full VORN_LANG_VHDL is needed.
    check({
        {"instance(alu32,rt,VORN_LANG_VERILOG," + kParams + ":instance=u0)",
         "// alu32 verilog instance" + kSuccess, "", true},
        {"instancexyz(alu32,rt,VORN_LANG_VHDL," + kParams + ":instance=u0)",
         "-- alu32 vhdl instance" + kSuccess, "", true},
        // No text for an unsupported language: the failure trailer.
        {"instance(alu32,rt,VORN_LANG_SYSTEMC,x)", "@NOTICE@" + kFailure,
         "vorn_server: Error: VORN_LANG_SYSTEMC is not support.\n"
         "vorn_server: Error: vorn_netif_instance(-1)\n",
         true},
        {"script(alu32,rt,vhdl,x)", "@NOTICE@" + kFailure,
         "vorn_server: Error: vhdl is not support.\nvorn_server: Error: vorn_netif_script(-1)\n",
         true},
        {"instance(nomodel,rt,VORN_LANG_SYSTEMC,x)", "@NOTICE@" + kFailure,
         callFailed("vorn_basic_search", "vorn_netif_instance", 3), true},
        {"script(alu32,rt,VORN_LANG_VHDL," + kParams + ")", "compile -map_effort medium" + kSuccess,
         "", true},
        {"scriptx(alu32,rt,VORN_LANG_VERILOG," + kParams + ")", "@NOTICE@" + kFailure,
         callFailed("vorn_basic_fsynthesis_script", "vorn_netif_script", 72), true},
    });
}

// A method script that fails: the library opens the result file for the instance's notice
// block alone, so the answer holds that block (or nothing) and the failure trailer, never the
// client's notice lines nor script text.
TEST_F(ClientQueryTest, FailedScriptAnswers) {
    const std::string failed = "status=255";
    // Starts with a colon so that it can be appended straight to the status entry, giving
    // "status=255:method_type=synthesis:instance=u0:priority=area".
    const std::string synthesis = ":method_type=synthesis:instance=u0:priority=area";
    // The rows with status=255 all expect code 48, whichever command runs the script. The last row
    // passes status=0 and leaves out the synthesis entries, so its code 45 comes from the missing
    // entry and not from the script's status. The instance rows differ in their comment prefix,
    // which follows the language.
    check({
        {"fc(scripted,rt," + failed + ")", kFailure,
         callFailed("vorn_basic_ffunction_conv", "vorn_netif_functionconv", 48), true},
        {"function(scripted,rt," + failed + ")", kFailure,
         callFailed("vorn_basic_ffunction_description", "vorn_netif_function", 48), true},
        {"portinfo(scripted,rt," + failed + ")", kFailure,
         callFailed("vorn_basic_fportinfo", "vorn_netif_portinfo", 48), true},
        {"instance(scripted,rt,VORN_LANG_VHDL," + failed + ":instance=u0)",
         "--\n" + noticeLines("--") + "--\n" + kFailure,
         callFailed("vorn_basic_finstance", "vorn_netif_instance", 48), true},
        {"instance(scripted,rt,VORN_LANG_VERILOG," + failed + ":instance=u0)",
         "//\n" + noticeLines("//") + "//\n" + kFailure,
         callFailed("vorn_basic_finstance", "vorn_netif_instance", 48), true},
        {"script(scripted,rt,VORN_LANG_VHDL," + failed + synthesis + ")", kFailure,
         callFailed("vorn_basic_fsynthesis_script", "vorn_netif_script", 48), true},
        // A reserved entry the script needs is missing: the run fails before perl starts.
        {"script(scripted,rt,VORN_LANG_VHDL,status=0)", kFailure,
         callFailed("vorn_basic_fsynthesis_script", "vorn_netif_script", 45), true},
    });
}

} // namespace
