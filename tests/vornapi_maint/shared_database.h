// A database shared by a group, as its guide sets it up (the root and everything under it the
// group's and group-writable, folders set-group-ID), changed by several users: the owner of the
// root and two members, each a process of its own. The users are other user ids, which only
// root can take on: a test of this fixture skips otherwise.
#ifndef TESTS_VORNAPI_MAINT_SHARED_DATABASE_H
#define TESTS_VORNAPI_MAINT_SHARED_DATABASE_H

#include "maint_helpers.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vornapi_maint_test {

inline constexpr uid_t kOwner = 4300;
inline constexpr uid_t kMember = 4301;
inline constexpr uid_t kOtherMember = 4302;
inline constexpr gid_t kGroup = 4242;

// Takes on the user (whose own group has its number) with the shared group as its one other
// group, and the umask, in a child about to run a call; ends the child when that fails.
void becomeUser(uid_t user, mode_t umask = 022);

// Runs call as the user in a child; its exit status, or -1 when it did not exit.
int runAs(uid_t user, const std::function<int()> &call);

void own(const std::filesystem::path &path, uid_t user, gid_t group, mode_t mode);

// A folder with the mode given and files in it, made for the user in the group.
void makeTree(const std::filesystem::path &folder, uid_t user, mode_t folderMode,
              const std::vector<std::string> &files);

// Runs call as the user, traced, and kills it after its change `stop` (none when 0); its changes
// are counted into `changes`. The call's wait status.
int killedAfter(uid_t user, const std::function<int()> &call, int stop, int &changes);

// The database as databaseState gives it.
using DatabaseState = std::map<std::string, std::string>;

// Runs call as the user once whole and then killed after each of its changes in turn, each time
// on the database `prepare` sets up; after each kill `check` judges what the next change makes
// of it, given whether the structure file showed the whole change (`landed`) and the database
// before the call and after it ran whole. false when this system lets no process trace its
// child.
bool sweepKills(const std::filesystem::path &root, uid_t user, const std::function<int()> &call,
                const std::function<void()> &prepare,
                const std::function<void(bool landed, const DatabaseState &before,
                                         const DatabaseState &after)> &check);

// The database's notes, moved to `away` (made when missing); their names.
std::vector<std::string> takeNotes(const std::filesystem::path &root,
                                   const std::filesystem::path &away);

void bringNotesBack(const std::vector<std::string> &notes, const std::filesystem::path &away,
                    const std::filesystem::path &root);

// The database lib/cls with the models m and n and the language vhdl, shared by the group.
class SharedDatabaseTest : public EmptyDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The pristine database back in place, shared; `sticky` makes the root sticky, so that a
    // member may remove no one else's entries in it.
    void restore(bool sticky) const;
    // The owner's folder outside the database, empty.
    std::filesystem::path outside() const;

private:
    // As the guide shares a database: the owner's, in the group, group-writable, folders
    // set-group-ID; with the lock file the first change makes.
    void share(bool sticky) const;

    std::filesystem::path scratch_;
};

} // namespace vornapi_maint_test

#endif
