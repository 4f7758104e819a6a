// The open-file table: opening, the five-slot limit, rewriting at close.
#include "db_fixture.h"
#include "tests/support/ChildDeadline.h"
#include "tests/support/ProcessRunner.h"

#include "vornapi/vornapi.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vornapi_test;

namespace {

// Exercises the table of open files, both through the handles that the open functions give out and
// by looking into Vorn_finfo_table directly. A handle is the index of a slot, and a slot is held
// until a close succeeds. Write functions change the text in memory only, and the close brings it
// to disk, so the tests compare file contents, inode and times around the close. Calls that might
// wait on a FIFO run in a child process with a time limit.
constexpr const char *kAdder = "$VORNROOT/std/alu/adder";
constexpr const char *kRegfile = "$VORNROOT/std/reg/regfile";
constexpr const char *kExtAdder = "$VORNROOT/ext/alu/adder";

// EUC-JP text of code 21 ("an allocation failed").
constexpr const char *kMemoryErrorText =
    "\xa5\xe1\xa5\xe2\xa5\xea\xa5\xa8\xa5\xe9\xa1\xbc\xa4\xac\xc8\xaf\xc0\xb8\xa4\xb7\xa4\xde"
    "\xa4\xb7\xa4\xbf\n";

// Inode and time are kept together because each catches a different rewrite: writing in place
// changes the time, and putting a new file in its place changes the inode.
struct FileId {
    ino_t inode;
    struct timespec mtime;
};

FileId fileId(const std::filesystem::path &path) {
    // Zeroed first, so that a failed stat still returns defined values after its expectation has
    // been reported.
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_ino, st.st_mtim};
}

using OpenTableTest = DbTest;

// The mode of the first open decides the code, whatever the second one asks for: 14 when the first
// reads and 15 when it writes. Even two readers of the same model are refused.
TEST_F(OpenTableTest, SecondOpenOfTheSameModelIsRefusedByTheFirstMode) {
    for (int first = 0; first < 2; ++first) {
        int handle = -1;
        ASSERT_EQ(vorn_basic_opendb(&handle, kAdder, first), 0);
        EXPECT_EQ(Vorn_finfo_table[handle].mode, first);
        // The flag is set at the open in write mode too. A write function clears it, and only then
        // does the close have something to write.
        EXPECT_EQ(Vorn_finfo_table[handle].unchanged, 1);
        // The slot keeps the name with its variable unexpanded, so the close resolves it again
        // with the value the variable has by then.
        EXPECT_STREQ(Vorn_finfo_table[handle].name, kAdder);
        for (int second = 0; second < 2; ++second) {
            int other = -1;
            EXPECT_EQ(vorn_basic_opendb(&other, kAdder, second), first == 0 ? 14 : 15);
        }
        // The model has to be closed before the next round, whose first open would otherwise be
        // refused as well.
        EXPECT_EQ(vorn_basic_closedb(handle), 0);
    }
    // The same for an index file.
    int handle = -1;
    ASSERT_EQ(vorn_basic_open_dbstruct(&handle, VORN_MODE_WRITE), 0);
    int other = -1;
    EXPECT_EQ(vorn_basic_open_dbstruct(&other, VORN_MODE_READ), 15);
    EXPECT_EQ(vorn_basic_close_dbstruct(handle), 0);
}

// Models and index files share the one table, so three of the former and two of the latter fill
// it. The handles must come out as 0 to 4 because each open takes the lowest free slot.
TEST_F(OpenTableTest, FiveSlotsAndNoMore) {
    int handles[5];
    ASSERT_EQ(vorn_basic_opendb(&handles[0], kAdder, 0), 0);
    ASSERT_EQ(vorn_basic_opendb(&handles[1], kRegfile, 0), 0);
    ASSERT_EQ(vorn_basic_opendb(&handles[2], kExtAdder, 0), 0);
    ASSERT_EQ(vorn_basic_open_dbstruct(&handles[3], 0), 0);
    ASSERT_EQ(vorn_basic_open_dbcell(&handles[4], 0), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(handles[i], i);

    // Starts at a value that no open gives out, so the -1 checked below shows that the failing
    // call has set it.
    int sixth = 99;
    // The failing open prints its message to standard output, which is captured both to check it
    // and to keep it out of the test's own output.
    testing::internal::CaptureStdout();
    const int rc = vorn_basic_open_dblang(&sixth, 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    // A full table is an error, never a handle that looks like success.
    EXPECT_EQ(rc, 21);
    EXPECT_EQ(sixth, -1);
    // The message text already ends in a line break and a second one follows it, so the output
    // closes with an empty line.
    EXPECT_EQ(printed, std::string("ERROR : ") + kMemoryErrorText + "\n");
    char *value = nullptr;
    // The -1 left by the failed open is refused by later calls, so code that ignores the 21 cannot
    // reach another file's slot.
    EXPECT_EQ(vorn_basic_readdb(&value, sixth, 2, 0, nullptr), 20);
    EXPECT_EQ(vorn_basic_close_dblang(sixth), 20);

    // The freed slot is the lowest free one and is taken again.
    EXPECT_EQ(vorn_basic_closedb(handles[1]), 0);
    // Slots 0, 2, 3 and 4 are still taken here, so the new open can only land in slot 1, although
    // that one held a model before and now takes an index file.
    int again = -1;
    ASSERT_EQ(vorn_basic_open_dblang(&again, 0), 0);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(vorn_basic_close_dblang(again), 0);
    EXPECT_EQ(vorn_basic_closedb(handles[0]), 0);
    EXPECT_EQ(vorn_basic_closedb(handles[2]), 0);
    EXPECT_EQ(vorn_basic_close_dbstruct(handles[3]), 0);
    EXPECT_EQ(vorn_basic_close_dbcell(handles[4]), 0);
}

// Nothing is open in this test, so 0 and 4 are valid indexes of free slots, while -1, 5 and 1000
// lie outside the table. Both sorts must give the same code.
TEST_F(OpenTableTest, BadHandles) {
    char *value = nullptr;
    char *text = nullptr;
    for (int handle : {-1, 0, 4, 5, 1000}) {
        EXPECT_EQ(vorn_basic_readdb(&value, handle, 2, 0, nullptr), 20) << handle;
        EXPECT_EQ(vorn_basic_closedb(handle), 20) << handle;
        // The readers of index files take the handle by pointer, unlike the other calls, which is
        // why a null pointer is tried after the loop.
        EXPECT_EQ(vorn_basic_read_dbstruct(&text, &handle), 20) << handle;
        EXPECT_EQ(vorn_basic_write_dbcell(handle, "x"), 20) << handle;
        EXPECT_EQ(vorn_basic_close_dbcell(handle), 20) << handle;
    }
    EXPECT_EQ(vorn_basic_read_dblang(&text, nullptr), 20);
}

TEST_F(OpenTableTest, OpenFailures) {
    int handle = 7;
    EXPECT_EQ(vorn_basic_opendb(&handle, "$VORNROOT/std/alu/none", 0), 18);
    // Opening for writing does not create a missing model; it fails just as reading does.
    EXPECT_EQ(vorn_basic_opendb(&handle, "$VORNROOT/std/alu/none", 1), 18);
    // A mode other than read or write never takes a slot.
    EXPECT_NE(vorn_basic_opendb(&handle, kAdder, 2), 0);
    // None of the failed opens so far may have kept a slot, or five such failures would block the
    // table.
    EXPECT_EQ(takenSlots(), 0);
    // A long name is just a missing file, not an overflow.
    EXPECT_EQ(vorn_basic_opendb(&handle, ("$VORNROOT/" + std::string(5000, 'a')).c_str(), 0), 18);
    // The index files are removed to show that each has its own code when missing, 60, 59 and 58,
    // where a missing model gives 18.
    std::filesystem::remove(root() / "vorncell");
    std::filesystem::remove(root() / "vornlang");
    EXPECT_EQ(vorn_basic_open_dbcell(&handle, 0), 60);
    EXPECT_EQ(vorn_basic_open_dblang(&handle, 1), 59);
    std::filesystem::remove(root() / "vorndbstruct");
    EXPECT_EQ(vorn_basic_open_dbstruct(&handle, 0), 58);
    unsetEnv("VORNROOT");
    EXPECT_EQ(vorn_basic_opendb(&handle, kAdder, 0), 62);
    // A name without a variable is used as it is.
    EXPECT_EQ(vorn_basic_opendb(&handle, (root() / "std/alu/adder").c_str(), 0), 0);
    EXPECT_EQ(vorn_basic_closedb(handle), 0);
    // Slot 0 is the lowest one, so getting it shows that the failures above left it free.
    EXPECT_EQ(handle, 0);
}

// The result of call run in a child process, or -1 when the child has not ended within half a
// minute (it is killed then): a call that waits for ever fails its row instead of the run.
int resultInChild(const std::function<int()> &call) {
    // The child works on its own copy of the table, so a slot that the call takes there does not
    // show in the parent.
    const pid_t pid = ::fork();
    // The child leaves by _exit, so it neither runs the test program's exit handlers nor flushes
    // output buffers inherited from the parent. An exit status carries only 8 bits, so call must
    // return a code from 0 to 255.
    if (pid == 0)
        ::_exit(call());
    const std::optional<int> status = testing_support::waitWithin(pid, std::chrono::seconds(30));
    // A child that timed out or was ended by a signal gives -1, which no exit status can equal.
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// Each row damages one file, runs one call in a child and puts the file back. The code tells the
// purpose of the open and not the kind of damage: 16 when the file was to be read and 17 when it
// was to be opened for writing.
TEST_F(OpenTableTest, FilesThatCannotBeReadWholeAreRefusedAtOnce) {
    const std::string out = (root() / "out.txt").string();
    const auto search = [] {
        char *path = nullptr;
        const int rc = vorn_basic_search(&path, "adder");
        std::free(path);
        return rc;
    };
    const auto listModels = [] { return vorn_basic_list_models(nullptr, nullptr); };
    const auto listPaths = [] { return vorn_basic_list_model_path(nullptr, "adder", nullptr); };
    // Returns a call to be run later, so the opener and the mode are captured by value; references
    // to these parameters would dangle once this lambda has returned.
    const auto open = [](int (*opener)(int *, int), int mode) {
        return [opener, mode] {
            int handle = -1;
            return opener(&handle, mode);
        };
    };
    const auto openModel = [](int mode) {
        return [mode] {
            int handle = -1;
            return vorn_basic_opendb(&handle, kAdder, mode);
        };
    };
    // Holds out by reference, which is fine because out lives until the end of the test, after the
    // last row has run.
    const auto version = [&out] { return vorn_basic_get_version(out.c_str(), kAdder, 2); };
    const auto cells = [] { return vorn_basic_list_celllibraries(nullptr, nullptr); };
    const auto langs = [] { return vorn_basic_list_design_langs(nullptr, nullptr); };
    enum class Kind { Fifo, Nul, DevNull };
    const struct {
        const char *file;
        Kind kind;
        // Appears in the messages, because a std::function cannot say which call it wraps.
        const char *call;
        std::function<int()> run;
        int status;
    } rows[] = {
        // A FIFO is not waited on, by a query or a change.
        {"vorndbstruct", Kind::Fifo, "search", search, 16},
        {"vorndbstruct", Kind::Fifo, "list_models", listModels, 16},
        {"vorndbstruct", Kind::Fifo, "list_model_path", listPaths, 16},
        {"vorndbstruct", Kind::Fifo, "open_dbstruct(read)", open(vorn_basic_open_dbstruct, 0), 16},
        {"vorndbstruct", Kind::Fifo, "open_dbstruct(write)", open(vorn_basic_open_dbstruct, 1), 17},
        {"std/alu/adder.vorn", Kind::Fifo, "opendb(read)", openModel(0), 16},
        {"std/alu/adder.vorn", Kind::Fifo, "opendb(write)", openModel(1), 17},
        {"std/alu/adder.vorn", Kind::Fifo, "get_version", version, 16},
        {"vorncell", Kind::Fifo, "list_celllibraries", cells, 16},
        {"vornlang", Kind::Fifo, "list_design_langs", langs, 16},
        // A NUL byte would cut the text that the queries hand on: no part passes for the file.
        {"vorndbstruct", Kind::Nul, "search", search, 16},
        {"vorndbstruct", Kind::Nul, "list_models", listModels, 16},
        {"vorndbstruct", Kind::Nul, "list_model_path", listPaths, 16},
        {"std/alu/adder.vorn", Kind::Nul, "opendb(read)", openModel(0), 16},
        {"std/alu/adder.vorn", Kind::Nul, "get_version", version, 16},
        {"vorncell", Kind::Nul, "list_celllibraries", cells, 16},
        // A link to a device that reads as empty: refused as no regular file, never read as one.
        {"vorndbstruct", Kind::DevNull, "search", search, 16},
        {"vorndbstruct", Kind::DevNull, "open_dbstruct(read)", open(vorn_basic_open_dbstruct, 0),
         16},
        {"vorndbstruct", Kind::DevNull, "open_dbstruct(write)", open(vorn_basic_open_dbstruct, 1),
         17},
        {"std/alu/adder.vorn", Kind::DevNull, "opendb(read)", openModel(0), 16},
        {"std/alu/adder.vorn", Kind::DevNull, "opendb(write)", openModel(1), 17},
        {"std/alu/adder.vorn", Kind::DevNull, "get_version", version, 16},
        {"vornlang", Kind::DevNull, "list_design_langs", langs, 16},
    };
    for (const auto &row : rows) {
        const auto path = root() / row.file;
        // Has to be read before the damage is done, since it is what the end of the round
        // restores.
        const std::string original = readFile(path);
        if (row.kind == Kind::Fifo) {
            // mkfifo fails on a name that exists, so the regular file has to go first.
            std::filesystem::remove(path);
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
        } else if (row.kind == Kind::DevNull) {
            std::filesystem::remove(path);
            std::filesystem::create_symlink("/dev/null", path);
        } else {
            // In the middle, inside a name, so that the text before it still reads.
            std::string text = original;
            // The NUL goes two characters before a closing tag in the second half. In "lib0
            // </celllibrary>" the tag starts at 5, so the NUL lands at 3, between "lib" and "0".
            // The fixture file must have such a tag there, because insert throws when the search
            // finds nothing.
            text.insert(text.find("</", text.size() / 2) - 2, 1, '\0');
            writeFile(path, text);
        }
        EXPECT_EQ(resultInChild(row.run), row.status) << row.file << " " << row.call;
        // Matters for the get_version rows, which must not leave an output file when the model is
        // refused.
        EXPECT_FALSE(std::filesystem::exists(out)) << row.file << " " << row.call;
        // The name must be removed before the original is written back: writing through it would
        // open the FIFO or follow the link to the device.
        std::filesystem::remove(path);
        writeFile(path, original);
    }
}

// Even a model opened for writing is left alone by the close when nothing was written to it.
TEST_F(OpenTableTest, ReadingNeverTouchesTheFile) {
    const auto path = root() / "std/alu/adder.vorn";
    const FileId before = fileId(path);
    int handle = -1;
    // Write mode is the point of the test, since a slot opened this way is one that the close may
    // rewrite.
    ASSERT_EQ(vorn_basic_opendb(&handle, kAdder, VORN_MODE_WRITE), 0);
    EXPECT_EQ(Vorn_finfo_table[handle].size, static_cast<int>(std::filesystem::file_size(path)));
    EXPECT_EQ(std::string(Vorn_finfo_table[handle].text), readFile(path));
    char *value = nullptr;
    ASSERT_EQ(vorn_basic_readdb(&value, handle, 2, 0, nullptr), 0);
    std::free(value);
    ASSERT_EQ(vorn_basic_closedb(handle), 0);
    const FileId after = fileId(path);
    // The same inode and the same time down to the nanosecond rule out both a replaced file and
    // one written again with equal contents.
    EXPECT_EQ(before.inode, after.inode);
    EXPECT_EQ(before.mtime.tv_sec, after.mtime.tv_sec);
    EXPECT_EQ(before.mtime.tv_nsec, after.mtime.tv_nsec);
}

// Follows an index file through its life: reading, a refused write, a write kept in memory and the
// rewrite at the close, which has to preserve the file's permissions.
TEST_F(OpenTableTest, IndexFilesAreReadAndRewrittenWhole) {
    const auto cell = root() / "vorncell";
    ::chmod(cell.c_str(), 0640);
    int handle = -1;
    ASSERT_EQ(vorn_basic_open_dbcell(&handle, VORN_MODE_READ), 0);
    char *text = nullptr;
    ASSERT_EQ(vorn_basic_read_dbcell(&text, &handle), 0);
    // The text is the slot's own and not a copy, so unlike the value from vorn_basic_readdb it is
    // not freed here.
    EXPECT_EQ(text, Vorn_finfo_table[handle].text);
    // Writing through a handle opened for reading is refused with 14, the code that a second open
    // gets while a reader holds the file.
    EXPECT_EQ(vorn_basic_write_dbcell(handle, "x"), 14);
    ASSERT_EQ(vorn_basic_close_dbcell(handle), 0);

    const std::string replaced = "<VORN_CELL>\n\t<celllibrary> lib9 </celllibrary>\n</VORN_CELL>\n";
    ASSERT_EQ(vorn_basic_open_dbcell(&handle, VORN_MODE_WRITE), 0);
    ASSERT_EQ(vorn_basic_write_dbcell(handle, replaced.c_str()), 0);
    // This is the flag that makes the close rewrite the file, and the size below counts the new
    // text without its terminating NUL.
    EXPECT_EQ(Vorn_finfo_table[handle].unchanged, 0);
    EXPECT_EQ(Vorn_finfo_table[handle].size, static_cast<int>(replaced.size()));
    // Nothing reaches the disk before the close.
    EXPECT_NE(readFile(cell), replaced);
    ASSERT_EQ(vorn_basic_close_dbcell(handle), 0);
    EXPECT_EQ(readFile(cell), replaced);
    struct stat st {};
    ASSERT_EQ(::stat(cell.c_str(), &st), 0);
    // The mask removes the file type bits, leaving the permissions set at the start of the test.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // The structure file takes over the caller's text.
    ASSERT_EQ(vorn_basic_open_dbstruct(&handle, VORN_MODE_WRITE), 0);
    // Allocated on the heap because the slot takes over this very pointer. The test must not free
    // it after the write, and a string literal could not be passed.
    char *owned = strdup("<VORN_Structure>\n</VORN_Structure>\n");
    ASSERT_EQ(vorn_basic_write_dbstruct(handle, owned), 0);
    EXPECT_EQ(Vorn_finfo_table[handle].text, owned);
    ASSERT_EQ(vorn_basic_close_dbstruct(handle), 0);
    EXPECT_EQ(readFile(root() / "vorndbstruct"), "<VORN_Structure>\n</VORN_Structure>\n");
}

// A close that fails must lose nothing: the slot stays taken, the new text stays in it and the
// file on disk keeps its old contents, so the caller can put the cause right and close again.
TEST_F(OpenTableTest, FailedRewriteKeepsTheSlotAndTheOriginal) {
    const auto lang = root() / "vornlang";
    const std::string original = readFile(lang);
    int handle = -1;
    ASSERT_EQ(vorn_basic_open_dblang(&handle, VORN_MODE_WRITE), 0);
    ASSERT_EQ(vorn_basic_write_dblang(handle, "<VORN_LANG>\n</VORN_LANG>\n"), 0);

    unsetEnv("VORNROOT");
    // With the variable unset the stored name cannot be resolved, so the close stops before it has
    // a path to write to.
    EXPECT_EQ(vorn_basic_close_dblang(handle), 62);
    EXPECT_EQ(takenSlots(), 1);
    // The file cannot be re-created where the name now points.
    setEnv("VORNROOT", (root() / "missing-dir").string());
    EXPECT_EQ(vorn_basic_close_dblang(handle), 17);
    EXPECT_EQ(takenSlots(), 1);
    // Both sides are checked after two failed closes: the disk still has the old text and the slot
    // still has the new one.
    EXPECT_EQ(readFile(lang), original);
    EXPECT_STREQ(Vorn_finfo_table[handle].text, "<VORN_LANG>\n</VORN_LANG>\n");

    setEnv("VORNROOT", root().string());
    // The same handle closes once the variable is back, and the text written before the failures
    // reaches the file without another write call.
    ASSERT_EQ(vorn_basic_close_dblang(handle), 0);
    EXPECT_EQ(readFile(lang), "<VORN_LANG>\n</VORN_LANG>\n");
    // No temporary file is left beside it.
    EXPECT_EQ(testing_support::leftTemporaries(root()), "");
}

// The template must end in six X characters, which are replaced in place. The file is created as
// well, so removing it is the caller's task.
TEST(TempFile, MakesAUniqueFileFromTheTemplate) {
    // An array and not a pointer to a literal, because the function writes the final name into it.
    char name[] = "/tmp/_vorn_api_XXXXXX";
    ASSERT_EQ(vorn_make_tmp_file(name), 0);
    EXPECT_NE(std::string(name), "/tmp/_vorn_api_XXXXXX");
    EXPECT_TRUE(std::filesystem::exists(name));
    std::filesystem::remove(name);
    // One X short of six, so it is refused with the same 77 that a missing directory and a null
    // pointer give.
    char bad[] = "/tmp/_vorn_api_XXXXX";
    EXPECT_EQ(vorn_make_tmp_file(bad), 77);
    char noDir[] = "/nonexistent-dir/_vorn_api_XXXXXX";
    EXPECT_EQ(vorn_make_tmp_file(noDir), 77);
    EXPECT_EQ(vorn_make_tmp_file(nullptr), 77);
}

// Names match exactly, including case, so "VHDL" is not "vhdl". Code 4 stands both for "SystemC
// Header" and for any name the table does not know, null included, so a caller cannot tell an
// unknown language from that one.
TEST(DesignLanguageCodes, ExactNamesOthersAreFour) {
    const struct {
        const char *name;
        int code;
    } cases[] = {{"vhdl", 0},           {"Verilog", 1}, {"SystemC", 2}, {"SystemC Program", 3},
                 {"SystemC Header", 4}, {"systemc", 4}, {"VHDL", 4},    {"", 4},
                 {nullptr, 4}};
    for (const auto &c : cases)
        EXPECT_EQ(vorn_common_get_design_lang(c.name), c.code) << (c.name ? c.name : "NULL");
}

} // namespace
