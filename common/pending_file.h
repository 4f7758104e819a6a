// Outputs written beside their final paths and moved over them only once complete, so that a
// failed run leaves every older output exactly as it was and no temporary behind.
//
// Only a regular file (or nothing) is replaced that way; the temporary is readable by its
// owner only until it is complete. A symbolic link is followed and the file it names is
// replaced; the new file takes the older one's mode, and its owner and group where the process
// may give them. A character device, FIFO or socket is opened and written in place when the
// output is published. An output the user may not write (a read-only file of one's own) is
// refused. In a sticky folder that everyone may write to, a link is followed, and a FIFO or
// regular file opened, only when it belongs to the user or to the folder's owner.
#ifndef ORVANE_COMMON_PENDING_FILE_H
#define ORVANE_COMMON_PENDING_FILE_H

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace orvane {

class TemporaryFile;

class PendingFile {
public:
    // Creates the temporary file beside the file `path` names; ok() is false when it cannot.
    explicit PendingFile(std::string path);
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile(); // removes the temporary unless published

    // True while nothing has failed.
    bool ok() const { return error_ == 0; }
    // Appends text; false (and ok() false from then on) when it cannot be written.
    bool write(std::string_view text);

    // Writes out, syncs and closes the temporary; false on any failure so far. Only the
    // temporary's name is kept after this, no descriptor.
    bool finish();
    // Renames the finished temporary over the final path (or writes a device or FIFO in place).
    bool publish();
    // finish() then publish().
    bool commit() { return finish() && publish(); }

    const std::string &path() const { return path_; }
    // The system's text for the first failure ("No space left on device"), followed by the
    // entry refused in a shared folder when that was the failure.
    std::string reason() const;

private:
    friend class PendingFiles;
    bool fail(int error);
    bool flush();
    void writeInPlace();
    void giveFinalModeAndOwner();
    bool refuseShared(const std::string &path, const char *kind);
    // What would make the rename fail, as far as it can be known before it is made; 0 if nothing.
    int renameProblem() const;
    // The older file's second name while the run's renames are made; 0, or the errno.
    int setAside();
    // Undoes the rename: the older file back under its name, or the new one removed.
    void putBack();
    void dropAside();

    std::string path_;
    // The file the rename replaces: path_ with its symbolic links followed.
    std::string target_;
    std::unique_ptr<TemporaryFile> temporary_;
    // Text not yet written out; for an output written in place, all of it.
    std::string buffer_;
    bool inPlace_ = false;
    // What the finished temporary is given: the older file's owner, group and mode when it
    // replaces one, the mode of a newly created file otherwise.
    bool replaces_ = false;
    uid_t olderOwner_ = 0;
    gid_t olderGroup_ = 0;
    mode_t finalMode_ = 0;
    // The entry refused in a shared folder and what it is ("link", "file").
    std::string refused_;
    const char *refusedKind_ = "";
    std::string aside_;
    int error_ = 0;
    bool finished_ = false;
    bool published_ = false;
};

// The outputs of one run: none replaces its older file until every one is complete.
class PendingFiles {
public:
    // Starts one more output; check ok() on the result (or rely on commit()).
    PendingFile &open(std::string path);
    // Finishes every output, then publishes them: the devices, FIFOs and sockets first, then
    // the renamed files, each group in the order opened. False when one fails; failed() names
    // it. Nothing is published unless every output finished and none would land on a
    // directory or be refused a rename; a rename that fails nonetheless puts back the ones
    // made before it. SIGINT, SIGTERM and SIGHUP wait until the renames are done.
    bool commit();
    const PendingFile *failed() const { return failed_; }

private:
    bool publishRenamed();

    std::vector<std::unique_ptr<PendingFile>> files_;
    const PendingFile *failed_ = nullptr;
};

} // namespace orvane

#endif
