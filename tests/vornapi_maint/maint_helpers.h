// Shared helpers of the maintenance tests: an empty database, item reads, well-formedness.
#ifndef TESTS_VORNAPI_MAINT_HELPERS_H
#define TESTS_VORNAPI_MAINT_HELPERS_H

#include "db_fixture.h"

#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>

namespace vornapi_maint_test {

// A database root holding only empty structure, cell and language files.
class EmptyDbTest : public vornapi_test::DbTest {
protected:
    void SetUp() override;
    // Writes text into a file under the test's root and returns its path.
    std::string inputFile(const std::string &name, const std::string &text);
};

struct ReadResult {
    int status;
    std::string value;
};

// Opens the model for reading, reads one item and closes it again.
ReadResult readItem(const char *modelPath, int level, int kind, int lang = 0);

// Every entry under the root but the lock file: folders as "/", files with their text.
std::map<std::string, std::string> databaseState(const std::filesystem::path &root);

// The names of the database's own temporaries and notes under the root, one a line.
std::string databaseLeftovers(const std::filesystem::path &root);

// The names of the database's notes in the root, one a line.
std::string notesIn(const std::filesystem::path &root);

// A change note's text as a change of the database writes it, for a test to plant in the root:
// `line` ("makes ENTRY", "removes ENTRY" or "rewrites FOLDER") and, for a tree change, the files
// it is bound to as they stand now, links followed as anyone planting a note may: the structure
// file for "makes"; for "removes" the structure file the change wrote (`written`, else the one
// in place) and the entry it found (`bound`, else the entry under the root).
std::string noteText(const std::string &line, const std::filesystem::path &root,
                     const std::filesystem::path &bound = {},
                     const std::filesystem::path &written = {});

// Gives the file an access list: its owner, group and others as its mode has them (the mask as
// its group bits) and the user `user` the rwx bits `permissions`. false when the file system
// keeps no access lists.
bool grantUser(const std::filesystem::path &path, uid_t user, unsigned permissions);

// true when xmllint accepts the file as well-formed XML; skipped (true) without xmllint.
bool wellFormed(const std::filesystem::path &file);
bool haveXmllint();

} // namespace vornapi_maint_test

#endif
