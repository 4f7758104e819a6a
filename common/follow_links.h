// Following the symbolic links of a path one component at a time, as the system does when it
// opens the path, so that a rename replaces the file a link names rather than the link. A link
// that another user may have planted in a shared folder stops the walk wherever it is met, and
// a path that names one of the process's own open descriptors is reported as that descriptor.
#ifndef ORVANE_COMMON_FOLLOW_LINKS_H
#define ORVANE_COMMON_FOLLOW_LINKS_H

#include <string>
#include <sys/stat.h>

namespace orvane {

struct FollowedPath {
    // The path with every link met in it followed: the file a rename replaces, or the one it
    // creates where the last link dangles.
    std::string target;
    // 0, or the errno that stopped the walk: EACCES for a planted link, ELOOP after as many
    // links as the system follows, ENOENT for an empty path, ENOENT or ENOTDIR where a component
    // that does not exist or is no folder has another after it (as the system fails
    // "missing/../name" and "file/."), EISDIR for a path that ends in '/' (as the system fails
    // "name/" opened with O_CREAT, whether name is a file, a folder, nothing or a link, which is
    // then not followed).
    int error = 0;
    // The planted link that stopped the walk; empty otherwise.
    std::string refused;
    // The process's own open descriptor the path names (/dev/stdout, /dev/fd/N, /proc/self/fd/N
    // and the like), or -1.
    int descriptor = -1;
};

FollowedPath followLinks(const std::string &path);

// In a sticky folder everyone may write to, only the user's own entries and those of the
// folder's owner are trusted: anyone else may have planted `entry` (the lstat of `path`) there.
bool plantedInSharedFolder(const std::string &path, const struct stat &entry);

// The text of the symbolic link `path`; false with errno when it cannot be read.
bool readLink(const std::string &path, std::string &text);

} // namespace orvane

#endif
