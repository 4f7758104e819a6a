// A log that the estimator writes into the current directory: a stream whose text goes into a
// pending output as it is written, so a long trace is not held in memory and the file replaces
// an older one only when the run publishes its logs.
#ifndef ORVANE_DESIGNTOOLS_LOGFILE_H
#define ORVANE_DESIGNTOOLS_LOGFILE_H

#include "common/pending_file.h"

#include <ostream>
#include <streambuf>

namespace dt {

class LogFile : private std::streambuf, public std::ostream {
public:
    // `file` must outlive the log; without one the text goes nowhere (a log that will not be
    // published). A failed write leaves the file failed (it reports why), and the text after it
    // goes nowhere. The stream passes on what writing throws (memory the text needs) rather
    // than going bad with a log cut short.
    explicit LogFile(orvane::PendingFile *file);
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

private:
    // Both bases name these; the buffer's are meant.
    using int_type = std::streambuf::int_type;
    using traits_type = std::streambuf::traits_type;

    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *text, std::streamsize count) override;

    orvane::PendingFile *file_;
};

} // namespace dt

#endif
