// The result file named on the command line: checked when the run starts, written once when
// it ends. The answer and its trailer replace an older file only once all of it was written,
// so a run that cannot finish leaves the older file as it was.
#ifndef CLIENT_RESULT_FILE_H
#define CLIENT_RESULT_FILE_H

#include <string>
#include <vector>

namespace vornclient {

class ResultFile {
public:
    explicit ResultFile(std::string path) : path_(std::move(path)) {}

    // The file of the model database the path names (device and inode, links followed), or
    // the empty string: a structure, cell, language or lock file, or the model file of one of
    // modelPaths.
    std::string databaseFile(const std::vector<std::string> &modelPaths = {}) const;
    // Whether a file can be made in the path's place (not a directory, a folder that exists
    // and takes new files, not a file the user may not write); reason() says why not.
    bool canOpen();
    // Removes an older result file, so that no earlier answer stands for this run. A device,
    // FIFO or socket, a folder, a file one of the run's own descriptors names (/dev/stdout), and
    // a file of the model database (an index or lock file, or a ".vorn" file under its root)
    // are left alone.
    void removeOlder() const;
    // Writes text as the whole file; false, with reason(), when any of it failed.
    bool write(const std::string &text);

    const std::string &path() const { return path_; }
    const std::string &reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

} // namespace vornclient

#endif
