#include "common/follow_links.h"

#include "common/file_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace orvane {

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// Puts the components of `text` on top of `pending`, its first component to be taken next. A
// text that ends in '/' gets an empty component last: what it names must be a folder.
void pushComponents(const std::string &text, std::vector<std::string> &pending) {
    std::vector<std::string> parts;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t slash = text.find('/', from);
        if (slash == std::string::npos)
            slash = text.size();
        if (slash > from)
            parts.push_back(text.substr(from, slash - from));
        from = slash + 1;
    }
    if (!text.empty() && text.back() == '/')
        parts.emplace_back();
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

bool allDigits(const std::string &text) {
    if (text.empty() || text.size() > 9)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Whether `folder` (followed, ending in '/') lists this process's open descriptors: its own
// /proc/PID/fd/ or one of its threads' /proc/PID/task/TID/fd/.
bool ownDescriptorFolder(const std::string &folder) {
    const std::string process = "/proc/" + std::to_string(::getpid()) + "/";
    if (folder.compare(0, process.size(), process) != 0)
        return false;
    const std::string rest = folder.substr(process.size());
    if (rest == "fd/")
        return true;
    const std::string task = "task/";
    if (rest.compare(0, task.size(), task) != 0)
        return false;
    const std::size_t slash = rest.find('/', task.size());
    return slash != std::string::npos && allDigits(rest.substr(task.size(), slash - task.size())) &&
           rest.substr(slash) == "/fd/";
}

// Whether the component just taken, with `pending` still to come, stands before a trailing '/'
// that ends the path (its own text's or the last link's): the last name with only that '/' after
// it, or the '/' alone.
bool endsBeforeTrailingSlash(const std::string &component,
                             const std::vector<std::string> &pending) {
    const bool lastName = pending.size() == 1 && pending.back().empty();
    const bool slashAlone = component.empty() && pending.empty();
    return lastName || slashAlone;
}

// Drops the last component of `done` for a ".." that follows it; `done` holds no link, so its
// folder is the one the system reaches.
void climb(std::string &done) {
    if (done == "/")
        return;
    if (done.empty() || done == "../" ||
        (done.size() >= 4 && done.compare(done.size() - 4, 4, "/../") == 0)) {
        done += "../";
        return;
    }
    done.erase(directoryOf(done.substr(0, done.size() - 1)).size());
}

} // namespace

bool plantedInSharedFolder(const std::string &path, const struct stat &entry) {
    struct stat folder {};
    if (::stat(openableFolder(directoryOf(path)).c_str(), &folder) != 0)
        return false;
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) &&
           entry.st_uid != ::geteuid() && entry.st_uid != folder.st_uid;
}

bool readLink(const std::string &path, std::string &text) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

FollowedPath followLinks(const std::string &path) {
    FollowedPath result;
    // An empty path names nothing: the system fails it before it looks anything up.
    if (path.empty()) {
        result.error = ENOENT;
        return result;
    }
    // What is followed so far: "" or "/" to start with, then each component with a '/' after it.
    std::string done = path[0] == '/' ? "/" : "";
    std::vector<std::string> pending;
    pushComponents(path, pending);
    // Why the last component taken cannot have another after it: ENOENT when it does not
    // exist, ENOTDIR when it is no folder; 0 while it is one. The system fails such a path
    // (also "missing/.." and "file/.."), so the walk does too rather than climb back out.
    int endsPath = 0;
    for (int links = 0; !pending.empty();) {
        const std::string component = std::move(pending.back());
        pending.pop_back();
        if (endsPath != 0) {
            result.error = endsPath;
            break;
        }
        // A name with nothing after it but a '/' (in the path's own text or the last link's)
        // names a folder, which no output can be: the system fails its open with O_CREAT so
        // as soon as the folder the name is in is reached, whatever the name is or leads to.
        if (endsBeforeTrailingSlash(component, pending)) {
            result.error = EISDIR;
            break;
        }
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            climb(done);
            continue;
        }
        const std::string candidate = done + component;
        struct stat status {};
        if (::lstat(candidate.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                result.error = errno;
                break;
            }
            endsPath = ENOENT;
            done = candidate + "/";
            continue;
        }
        if (!S_ISLNK(status.st_mode)) {
            endsPath = S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
            done = candidate + "/";
            continue;
        }
        if (pending.empty() && allDigits(component) && ownDescriptorFolder(done)) {
            result.descriptor = std::atoi(component.c_str());
            done = candidate + "/";
            break;
        }
        if (plantedInSharedFolder(candidate, status)) {
            result.refused = candidate;
            result.error = EACCES;
            break;
        }
        std::string text;
        if (++links > kMaxLinks) {
            result.error = ELOOP;
            break;
        }
        if (!readLink(candidate, text)) {
            result.error = errno;
            break;
        }
        if (!text.empty() && text[0] == '/')
            done = "/";
        pushComponents(text, pending);
    }
    if (done.size() > 1)
        done.pop_back();
    result.target = done.empty() ? "." : done;
    return result;
}

} // namespace orvane
