// The records of varinfo.xml: exact text, escaping, and a file that an XML parser accepts.
#include "generator/core/RunState.h"
#include "generator/datapath/VarinfoRecord.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Compares varinfo records with literal text, then writes a small document to disk and runs
// xmllint on it as a child process. The string helper around writeVarinfoRecord also supplies the
// expected text for the record that goes through the shared varinfoStream.
extern char **environ;

namespace Plg {
namespace {

std::string record(const char *instr, const char *var, const char *sig) {
    std::ostringstream out;
    writeVarinfoRecord(out, instr, var, sig);
    return out.str();
}

TEST(VarinfoTest, RecordsKeepPlainNamesAndEscapeTheFiveSpecialCharacters) {
    EXPECT_EQ(record("add", "t", "UV_ALU/DOUT"),
              "<var_info><instr_name>add</instr_name><var_name>t</var_name>"
              "<sig_name>UV_ALU/DOUT</sig_name></var_info>\n");
    EXPECT_EQ(escapeXmlText("a&b<c>d\"e'f_09"), "a&amp;b&lt;c&gt;d&quot;e&apos;f_09");
    EXPECT_EQ(escapeXmlText(""), "");
}

TEST(VarinfoTest, FunctionOutputsNameTheDatabaseInstancePort) {
    // varinfoStream is shared state, so it is emptied first; text left by an earlier writer would
    // break the exact comparison.
    varinfoStream.str("");
    writeFunctionOutputRecord("add", "t", "ALU", "Out1");
    EXPECT_EQ(varinfoStream.str(), record("add", "t", "UV_ALU/Out1"));
}

// Runs xmllint --noout on the file; its exit status.
int xmllint(const std::string &path) {
    const char *argv[] = {XMLLINT_PROGRAM, "--noout", path.c_str(), nullptr};
    pid_t pid;
    // posix_spawnp returns an error number directly, so a nonzero result means there is no child
    // to wait for.
    if (posix_spawnp(&pid, XMLLINT_PROGRAM, nullptr, nullptr, const_cast<char **>(argv), environ) !=
        0)
        return -1;
    int status = 0;
    // A child ended by a signal has no exit status; it yields -1, which the test tells apart from
    // success.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(VarinfoTest, AWrittenFileIsWellFormedXml) {
    const testing_support::TempDir dir;
    const std::string path = (dir.path() / "varinfo.xml").string();
    {
        // The inner block closes the stream, which flushes the file before xmllint opens it.
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>" << std::endl;
        out << "<varinfo>" << std::endl;
        writeVarinfoRecord(out, "add", "t", "UV_ALU/OUT");
        writeVarinfoRecord(out, "a<b>&c", "\"q'", "bitand_00");
        out << "</varinfo>" << std::endl;
    }
    EXPECT_EQ(xmllint(path), 0);
}

} // namespace
} // namespace Plg
