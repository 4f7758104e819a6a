// Outputs written beside their final paths and moved over them only once complete, so that a
// failed run leaves every older output exactly as it was and no temporary behind.
//
// Only a regular file (or nothing) is replaced that way; the temporary is readable by its
// owner only until it is complete. Symbolic links are followed in every component of the path
// and the file the last one names is replaced (a path that goes on past a name that does not
// exist or is no folder fails, as the system fails it); the new file takes the older one's mode,
// and its owner and group where the process may give them. A character device or FIFO is
// opened and written in place when the output is published. An output naming one of the process's
// own open descriptors (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) is written through
// that descriptor: a regular file behind it takes the text at the descriptor's position (its
// end when it was opened for appending) and ends after it. A socket cannot be opened, so an
// output naming one fails at once ("No such device or address"). An output the user may not
// write (a read-only file of one's own) is refused. In a sticky folder that everyone may write
// to, a link is followed, and a FIFO or regular file opened, only when it belongs to the user
// or to the folder's owner.
#ifndef ORVANE_COMMON_PENDING_FILE_H
#define ORVANE_COMMON_PENDING_FILE_H

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <tuple>
#include <vector>

namespace orvane {

class TemporaryFile;

class PendingFile {
public:
    // Creates the temporary file beside the file `path` names; ok() is false when it cannot.
    // A `temporaryPrefix` names it in place of ".orvane-", and with it `temporaryLetters` in
    // place of eight chosen ones (TemporaryFile).
    explicit PendingFile(std::string path, const char *temporaryPrefix = nullptr,
                         const std::string &temporaryLetters = {});
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile(); // removes the temporary unless published

    // True while nothing has failed.
    bool ok() const { return error_ == 0; }
    // True when the first failure came while writing the text (a full disk, a broken pipe),
    // false when it came while opening the file or putting it in its place.
    bool failedWriting() const { return failedWriting_; }
    // Appends text; false (and ok() false from then on) when it cannot be written.
    bool write(std::string_view text);

    // Writes out, syncs and closes the temporary; false on any failure so far. Only the
    // temporary's name is kept after this, no descriptor.
    bool finish();
    // Renames the finished temporary over the final path (or writes a device, FIFO or
    // descriptor in place).
    bool publish();
    // finish() then publish().
    bool commit() { return finish() && publish(); }

    const std::string &path() const { return path_; }
    // The temporary the text is written to, while there is one; empty for an output written in
    // place.
    std::string temporaryPath() const;
    // The system's text for the first failure ("No space left on device"), followed by the
    // entry refused in a shared folder when that was the failure, and by each output of the
    // run that stays new because its older file could not be put back.
    std::string reason() const;

private:
    friend class PendingFiles;
    // The folder (device and inode) and the name a renamed output lands on.
    using Landing = std::tuple<dev_t, ino_t, std::string>;

    PendingFile &operator=(PendingFile &&) noexcept;
    bool fail(int error);
    bool failWriting(int error);
    bool flush();
    void writeInPlace();
    void writeToDescriptor();
    void giveFinalModeAndOwner();
    bool refuseShared(const std::string &path, const char *kind);
    // What would make the rename fail, as far as it can be known before it is made; 0 if nothing.
    int renameProblem() const;
    // The older file's second name while the run's renames are made; 0, or the errno.
    int setAside();
    // Undoes the rename: the older file back under its name, or the new one removed. 0, or
    // the errno that left the new file in place.
    int putBack();
    void dropAside();

    std::string path_;
    // The file the rename replaces: path_ with its symbolic links followed.
    std::string target_;
    Landing landing_;
    std::unique_ptr<TemporaryFile> temporary_;
    // Text not yet written out; for an output written in place, all of it.
    std::string buffer_;
    bool inPlace_ = false;
    // The process's own descriptor the output names, -1 when it names none.
    int descriptor_ = -1;
    // What the finished temporary is given: the older file's owner, group and mode when it
    // replaces one, the mode of a newly created file otherwise.
    bool replaces_ = false;
    uid_t olderOwner_ = 0;
    gid_t olderGroup_ = 0;
    mode_t finalMode_ = 0;
    // The entry refused in a shared folder and what it is ("link", "file").
    std::string refused_;
    const char *refusedKind_ = "";
    // The outputs of the run left new by a failed put-back, with why, for reason().
    std::string leftNew_;
    std::string aside_;
    int error_ = 0;
    bool failedWriting_ = false;
    bool finished_ = false;
    bool published_ = false;
};

// The outputs of one run: none replaces its older file until every one is complete.
class PendingFiles {
public:
    // Starts one more output; check ok() on the result (or rely on commit()). A path that
    // lands on the file of an output opened before starts that output over and returns it:
    // a file written twice in a run holds its second text.
    PendingFile &open(std::string path);
    // Finishes every output, then publishes them: the devices, FIFOs and descriptors first,
    // then the renamed files, each group in the order opened. False when one fails; failed()
    // names it. Nothing is published unless every output finished and none would land on a
    // directory or be refused a rename; a rename that fails nonetheless puts back the ones
    // made before it (the failed output's reason() names any that could not be). SIGINT,
    // SIGTERM and SIGHUP wait until the renames are done.
    bool commit();
    const PendingFile *failed() const { return failed_; }

private:
    bool publishRenamed();

    std::vector<std::unique_ptr<PendingFile>> files_;
    // The renamed outputs by where they land.
    std::map<PendingFile::Landing, PendingFile *> byLanding_;
    const PendingFile *failed_ = nullptr;
};

} // namespace orvane

#endif
