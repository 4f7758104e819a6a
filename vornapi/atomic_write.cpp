#include "vornapi/atomic_write.h"

#include "common/temporary_files.h"
#include "common/write_all.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vornapi {

namespace {

std::string resolveLink(const std::string &path) {
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

std::string directoryOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What the written temporary is given before it takes the target's name: the older file's
// owner and group where this process may give them (a member of a shared database's group
// keeps the file in that group), then its permission bits; or the bits of a newly created
// file. Called after the last write and after the owner, each of which clears set-id bits.
bool giveFinalAttributes(int fd, const struct stat *older) {
    if (older && (older->st_uid != ::geteuid() || older->st_gid != ::getegid()))
        if (::fchown(fd, older->st_uid, older->st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), older->st_gid);
    const mode_t mode = older ? older->st_mode & 07777 : orvane::creationMode(0644);
    return ::fchmod(fd, mode) == 0;
}

} // namespace

bool atomicWriteFile(const std::string &path, std::string_view text,
                     const RenameCompanion *companion) {
    const std::string target = resolveLink(path);
    struct stat older {};
    const bool exists = ::stat(target.c_str(), &older) == 0;

    // Private to its owner while it is written; removed unless it takes the target's name.
    orvane::TemporaryFile temp(directoryOf(target));
    if (!temp.ok())
        return false;
    if (!orvane::writeAll(temp.fd(), text))
        return false;
    if (!giveFinalAttributes(temp.fd(), exists ? &older : nullptr))
        return false;
    // The contents reach the disk before the name points at them.
    if (::fsync(temp.fd()) != 0 || temp.close() != 0)
        return false;
    const orvane::TerminationSignalsBlocked blocked;
    if (companion && !companion->prepare())
        return false;
    if (temp.moveTo(target) == 0)
        return true;
    if (companion)
        companion->undo();
    return false;
}

} // namespace vornapi
