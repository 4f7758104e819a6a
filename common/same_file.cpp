/*
 * Compares files by the device and inode that stat reports, so different spellings and links to
 * one file match. A path that cannot be looked up has no identity and matches nothing. For an
 * entry without one, landsOnEntry compares the final name and the identity of the folder instead.
 */
#include "common/same_file.h"

#include "common/file_path.h"
#include "common/follow_links.h"

#include <sys/stat.h>

namespace orvane {

namespace {

using FileId = struct stat;

std::optional<FileId> fileId(const std::string &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

// Two empty identities are not equal; otherwise any two missing paths would count as one file.
bool same(const std::optional<FileId> &a, const std::optional<FileId> &b) {
    return a && b && sameEntry(*a, *b);
}

} // namespace

bool sameFile(const std::string &a, const std::string &b) { return same(fileId(a), fileId(b)); }

std::optional<std::pair<std::string, std::string>>
findOutputOnInput(const std::vector<std::string> &outputs, const std::vector<std::string> &inputs) {
    // Each path is looked up once, however many outputs a run has.
    std::vector<std::optional<FileId>> inputIds;
    inputIds.reserve(inputs.size());
    for (const std::string &input : inputs)
        inputIds.push_back(fileId(input));
    // Outputs form the outer loop, so the earliest clashing output is reported, with its earliest
    // matching input.
    for (const std::string &output : outputs) {
        const std::optional<FileId> outputId = fileId(output);
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (same(outputId, inputIds[i]))
                return std::make_pair(output, inputs[i]);
    }
    return std::nullopt;
}

bool landsOnEntry(const std::string &output, const std::string &entry) {
    const std::optional<FileId> entryId = fileId(entry);
    if (entryId)
        return same(fileId(output), entryId);
    // The entry has no identity here, so the output's links are followed to the name it would
    // create. An output that is one of the process's descriptors creates no name.
    const FollowedPath followed = followLinks(output);
    if (followed.error != 0 || followed.descriptor >= 0)
        return false;
    const auto [targetFolder, targetName] = splitPath(followed.target);
    const auto [entryFolder, entryName] = splitPath(entry);
    return targetName == entryName &&
           same(fileId(openableFolder(targetFolder)), fileId(openableFolder(entryFolder)));
}

} // namespace orvane
