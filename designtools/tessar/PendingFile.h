// A file written beside its final path and moved over it only once it is complete, so that
// a failed run leaves the older file as it was.
#ifndef ORVANE_DESIGNTOOLS_PENDINGFILE_H
#define ORVANE_DESIGNTOOLS_PENDINGFILE_H

#include <string>

namespace dt {

class PendingFile {
public:
    // Creates the temporary file; throws DesignError "can't open: PATH" when it cannot.
    explicit PendingFile(std::string path);
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile(); // removes the temporary file unless committed

    void write(const std::string &text);
    // Flushes, closes and renames over the final path.
    void commit();

private:
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
};

} // namespace dt

#endif
