#!/usr/bin/env python3
"""The model checks on the model database page's tutorial model, as a designer runs them.

The model and the structure file that lists it are the page's own `xml file=...` blocks, written
over a copy of the bundled database as the page's tutorial writes them. The checks must read what
the model has (a language, level or item it lacks is a `skip:` line, never a failure) and still
fail a fault put into it. Needs ORVANE_VERSION, as the checks do.
"""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "docs"))
from run_doc_examples import parse_blocks, safe_path  # noqa: E402

CHECKER = os.path.join(HERE, "check_exampledb.pl")
VECTORS = os.path.join(HERE, "tutorial")
PAGE = os.path.join(REPO, "docs", "model-database.md")
MODEL = "db/risc32/logic/xorw.vorn"

# The page's timing estimate made a power estimate (index static_power) without a translation:
# only shape is asked for one.
POWER_DATA = re.compile(r'(\t*)<est_type name="timing">.*?</est_type>\n', re.S)
POWER_METHOD = '<est_type name="timing"> <est_index name="delay"> </est_index> </est_type>\n'


def with_power(text):
    found = POWER_DATA.search(text)
    if not found or text.count(POWER_METHOD) != 1:
        raise AssertionError("the tutorial model no longer holds its timing estimate")
    data = found.group(0)
    power = (data.replace('"timing"', '"power"').replace('"delay">', '"static_power">', 1)
             .replace("<unit> ns </unit>", "<unit> uW/MHz </unit>"))
    power = re.sub(r"\s*<translate>.*?</translate>", "", power, flags=re.S)
    text = text.replace(data, data + power, 1)
    method = POWER_METHOD.replace("timing", "power").replace('"delay"', '"static_power"')
    return text.replace(POWER_METHOD, POWER_METHOD + "\t\t\t\t" + method, 1)


def replace_once(old, new):
    def edit(text):
        if text.count(old) != 1:
            raise AssertionError("the tutorial model no longer holds %r once" % old)
        return text.replace(old, new)
    return edit


def replace_item(tag, content):
    """The model's one <tag> element with the content given, or without it for None."""
    item = re.compile(r"\s*<%s>.*?</%s>" % (tag, tag), re.S)

    def edit(text):
        found = item.findall(text)
        if len(found) != 1:
            raise AssertionError("the tutorial model no longer holds one <%s>" % tag)
        lead = re.match(r"\s*", found[0]).group(0)
        return text.replace(found[0], "" if content is None
                            else "%s<%s>%s</%s>" % (lead, tag, content, tag))
    return edit


def edits(*steps):
    def edit(text):
        for step in steps:
            text = step(text)
        return text
    return edit


# A shape method whose script stands in the index itself, with no key: half the 16-bit value of
# the data it is given.
HALF_SCRIPT = """<est_type name="shape"> <est_index name="area"> <script><![CDATA[
my ($selector, $width, $file) = @ARGV;
open(my $data, '<', $file) or die "no data file\\n";
my ($value) = do { local $/; <$data> } =~ /name="16"\\D*([0-9.]+)/ or die "no 16-bit value\\n";
print $width == 16 ? $value : $value / 2, "\\n";
]]></script> </est_index> </est_type>"""


def run_check(root, check, cwd):
    result = subprocess.run(
        ["perl", CHECKER, "--vectors", VECTORS, "--model", "xorw", root,
         os.path.join(cwd, "work"), check],
        cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    return result.returncode, result.stdout


class TutorialModelTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = os.path.realpath(tempfile.mkdtemp(prefix="tutorial-model-"))
        cls.addClassCleanup(shutil.rmtree, cls.scratch, True)
        db = os.path.join(cls.scratch, "db")
        shutil.copytree(os.path.join(REPO, "examples", "vorndb"), db)
        for folder, _, files in os.walk(db):
            for name in [folder] + [os.path.join(folder, f) for f in files]:
                os.chmod(name, os.stat(name).st_mode | stat.S_IWUSR)
        with open(PAGE, encoding="utf-8") as page:
            blocks = [b for b in parse_blocks(page.read())
                      if b.lang == "xml" and "file" in b.attributes]
        for block in blocks:
            path = safe_path(cls.scratch, block.attributes["file"], block.line)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(block.text)
        with open(os.path.join(cls.scratch, MODEL), encoding="utf-8") as model:
            cls.model = model.read()

    def check_edited(self, name, edit, check):
        """Runs a check on a copy of the database whose model the edit changed."""
        folder = os.path.join(self.scratch, name)
        shutil.copytree(os.path.join(self.scratch, "db"), os.path.join(folder, "db"))
        try:
            with open(os.path.join(folder, MODEL), "w", encoding="utf-8") as out:
                out.write(edit(self.model))
            return run_check(os.path.join(folder, "db"), check, folder)
        finally:
            shutil.rmtree(folder)

    def assertHolds(self, output, texts):
        for text in texts:
            self.assertIn(text, output)

    def test_each_check_reads_what_the_model_has(self):
        model = os.path.join(self.scratch, MODEL)
        no_synthesis = "skip: xorw has no synthesis block"
        cases = {
            "tags": ["ok: %s well formed" % model],
            "texts": ["ok: xorw rt (16): 3 ports, functions xor",
                      "ok: xorw rt (8): 3 ports, functions xor", no_synthesis],
            "estimates": ["ok: xorw rt %s key '' bit_width=%s: 5 values from the data, no script"
                          % (kind, width) for kind in ("shape", "timing") for width in (16, 8)]
                         + ["skip: xorw rt has no power estimate for vorn_generic", no_synthesis],
            "verilog": ["ok: xorw (16): Verilog clean, synthesised, ports match",
                        "ok: xorw (8): Verilog clean, synthesised, ports match", no_synthesis],
            "vhdl": ["skip: xorw rt has no vhdl instance", no_synthesis],
            "systemc": ["skip: xorw rt has no SystemC Header instance",
                        "skip: xorw rt has no SystemC Program instance", no_synthesis],
            "behaviour": ["ok: xorw (16): Verilog behaviour", "skip: xorw rt has no vhdl instance",
                          "skip: xorw rt has no SystemC Header instance",
                          "skip: xorw rt has no SystemC Program instance"],
        }
        for check, lines in cases.items():
            with self.subTest(check):
                status, output = run_check(os.path.join(self.scratch, "db"), check, self.scratch)
                self.assertEqual(status, 0, output)
                self.assertHolds(output, lines + ["\n%s: all passed\n" % check])

    def test_args_judges_each_script_the_model_has(self):
        # The page's scripts refuse the arguments they cannot use, as the page asks.
        status, output = run_check(os.path.join(self.scratch, "db"), "args", self.scratch)
        self.assertEqual(status, 0, output)
        self.assertHolds(output, ["skip: xorw rt has no vhdl instance",
                                  "skip: xorw rt has no SystemC Header instance",
                                  "skip: xorw rt has no SystemC Program instance",
                                  "skip: xorw rt shape estimate has no script",
                                  "skip: xorw rt timing estimate has no script",
                                  "skip: xorw rt has no power estimate for vorn_generic",
                                  "\nargs: all passed\n"])
        for script in ("Verilog", "function description", "port information"):
            self.assertRegex(output, r"(?m)^ok: xorw %s: \d+ bad argument vectors refused$"
                             % script)
        plain = replace_item("function_conv", "<![CDATA[function xor { input { bit [15:0] a; } "
                                              "output { bit [15:0] y; } protocol { } }]]>")
        _, output = self.check_edited("plain", plain, "args")
        self.assertIn("skip: xorw rt function description is plain text, run by no script\n",
                      output)

    def test_model_variants(self):
        # (name, edit, check, exit status, texts the output holds): forms the page allows
        # first, then faults.
        cases = [
            ("a port script that writes on standard error and succeeds",
             replace_once('print "a in bit_vector $m 0 data\\n";',
                          'print STDERR "a note\\n";\nprint "a in bit_vector $m 0 data\\n";'),
             "args", 0, ["ok: xorw port information: "]),
            ("a control port and no nop",
             replace_once('print "y out bit_vector $m 0 data\\n";',
                          'print "y out bit_vector $m 0 data\\n";\nprint "e in bit ctrl\\n";'),
             "texts", 0, ["ok: xorw rt (16): 4 ports, functions xor"]),
            ("a < and a > in free text",
             replace_once("<model_info> Bitwise exclusive or, combinational </model_info>",
                          "<model_info> y <= a ^ b, a <b, b> a </model_info>"),
             "tags", 0, ["xorw.vorn well formed"]),
            ("power without a translation", with_power, "estimates", 0,
             ["ok: xorw rt power key '' bit_width=16: 5 values from the data, no script",
              "ok: xorw rt power key '' bit_width=8: 5 values from the data, no script"]),
            ("a script for the whole index",
             edits(replace_once('<data name="8"> 100 </data> </max>', "</max>"),
                   replace_once('<est_type name="shape"> <est_index name="area"> </est_index> '
                                "</est_type>", HALF_SCRIPT)),
             "estimates", 0, ["ok: xorw rt shape key '' max  bit_width=8: script computes 100\n"]),
            ("no port information", replace_item("function_port", None), "verilog", 0,
             ["skip: xorw rt has no function_port\n"]),
            ("Verilog computes or", replace_once("assign y = a ^ b;", "assign y = a | b;"),
             "behaviour", 1,
             ["FAIL: xorw (16) Verilog behaviour:", "FAIL row 3: y = fff0, expected 0ff0",
              "skip: xorw rt has no vhdl instance"]),
            ("Verilog takes any instance name", replace_once(" && !$taken{$inst}", ""), "args", 1,
             ["FAIL: xorw Verilog with instance 'module': status 0"]),
            ("Verilog takes the keywords but module that its text uses",
             replace_once("qw(module input output assign endmodule a b y)", "qw(module a b y)"),
             "args", 1, ["FAIL: xorw Verilog with instance 'input': status 0",
                         "FAIL: xorw Verilog with instance 'output': status 0",
                         "FAIL: xorw Verilog with instance 'assign': status 0",
                         "FAIL: xorw Verilog with instance 'endmodule': status 0"]),
            ("Verilog refuses a namespace",
             replace_once("if @arg == 3 && shift(@arg) !~ /\\A[A-Za-z_][A-Za-z0-9_]*\\z/;",
                          "if @arg == 3;"),
             "args", 1, ["FAIL: xorw Verilog with namespace 'ns_tiny': status 255"]),
            ("port script ends with status 1",
             replace_once('print "y out bit_vector $m 0 data\\n";',
                          'print "y out bit_vector $m 0 data\\n";\nexit 1;'),
             "texts", 1,
             ["FAIL: xorw rt (16) port information: port information script status 1: "]),
            ("a width with neither data nor script",
             replace_once('<max> <data name="16"> 200 </data> <data name="8"> 100 </data> </max>',
                          '<max> <data name="16"> 200 </data> </max>'),
             "estimates", 1,
             ["FAIL: xorw rt shape key '' max  bit_width=8: no data and no method script"]),
            ("shape without a translation",
             replace_once('<translate_value name="gate"> 0.1 </translate_value>', ""),
             "estimates", 1, ["FAIL: xorw rt shape: no translation to gate"]),
            ("data that is no number",
             replace_once('<data name="8"> 100 </data> </max>',
                          '<data name="8"> lots </data> </max>'),
             "estimates", 1,
             ["FAIL: xorw rt shape key '' max  bit_width=8: data 'lots' is no number"]),
            ("a description script that fails",
             replace_item("function_description", '<script><![CDATA[die "no text\\n";]]></script>'),
             "texts", 1,
             ["FAIL: xorw rt (16) function_description script status 255: no text\n"]),
            ("a tag name in free text",
             replace_once("<model_info> Bitwise exclusive or, combinational </model_info>",
                          "<model_info> a <value> b </model_info>"),
             "tags", 1, ["/xorw.vorn: end tag model_info does not close value\n"]),
            ("CDATA in model_info",
             replace_once("<model_info> Bitwise exclusive or, combinational </model_info>",
                          "<model_info><![CDATA[ Bitwise exclusive or ]]></model_info>"),
             "tags", 1, ["/xorw.vorn: CDATA outside a text item or script\n"]),
        ]
        for index, (name, edit, check, expected, texts) in enumerate(cases):
            with self.subTest(name):
                status, output = self.check_edited("case%d" % index, edit, check)
                self.assertEqual(status, expected, output)
                self.assertHolds(output, texts)


if __name__ == "__main__":
    unittest.main()
