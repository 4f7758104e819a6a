#include "common/same_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

struct FileId {
    dev_t device;
    ino_t inode;
};

std::optional<FileId> fileId(const std::string &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileId{status.st_dev, status.st_ino};
}

bool same(const std::optional<FileId> &a, const std::optional<FileId> &b) {
    return a && b && a->device == b->device && a->inode == b->inode;
}

// The folder part of a path ("" or ending in '/') and its last component.
std::pair<std::string, std::string> splitPath(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

} // namespace

// The text of the symbolic link `path`; false with errno when it cannot be read.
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

bool sameFile(const std::string &a, const std::string &b) { return same(fileId(a), fileId(b)); }

std::optional<std::pair<std::string, std::string>>
findOutputOnInput(const std::vector<std::string> &outputs, const std::vector<std::string> &inputs) {
    // Each path is looked up once, however many outputs a run has.
    std::vector<std::optional<FileId>> inputIds;
    inputIds.reserve(inputs.size());
    for (const std::string &input : inputs)
        inputIds.push_back(fileId(input));
    for (const std::string &output : outputs) {
        const std::optional<FileId> outputId = fileId(output);
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (same(outputId, inputIds[i]))
                return std::make_pair(output, inputs[i]);
    }
    return std::nullopt;
}

int followLinks(const std::string &path, std::string &target) {
    target = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return 0;
        if (links == kMaxLinks)
            return ELOOP;
        std::string text;
        if (!readLink(target, text))
            return errno;
        target = !text.empty() && text[0] == '/' ? text : splitPath(target).first + text;
    }
}

bool landsOnEntry(const std::string &output, const std::string &entry) {
    const std::optional<FileId> entryId = fileId(entry);
    if (entryId)
        return same(fileId(output), entryId);
    std::string target;
    if (followLinks(output, target) != 0)
        return false;
    const auto [targetFolder, targetName] = splitPath(target);
    const auto [entryFolder, entryName] = splitPath(entry);
    return targetName == entryName && same(fileId(targetFolder.empty() ? "." : targetFolder),
                                           fileId(entryFolder.empty() ? "." : entryFolder));
}

} // namespace orvane
