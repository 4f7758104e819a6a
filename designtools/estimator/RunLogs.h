// The estimator's logs among the outputs of its run. What keeps a log from being published (it
// would land on a file the run reads, or it cannot be started) is held back until the outputs
// are published, so that the design's own messages come first; the run goes on with the log's
// text going nowhere.
#ifndef ORVANE_DESIGNTOOLS_RUNLOGS_H
#define ORVANE_DESIGNTOOLS_RUNLOGS_H

#include "common/pending_file.h"

#include <optional>
#include <string>
#include <utility>

namespace dt {

class RunLogs {
public:
    // `outputs` must outlive the logs.
    explicit RunLogs(orvane::PendingFiles &outputs);

    // Refuses the log `clash` names as the output that would land on its input.
    void refuse(const std::optional<std::pair<std::string, std::string>> &clash);
    // The log's output, started beside `path`; none once a log is refused, as the run then
    // publishes nothing.
    orvane::PendingFile *start(const std::string &path);
    // Throws ToolError with the first log's problem, if there is one.
    void check() const;

private:
    // Keeps the first problem.
    void note(std::string message);

    orvane::PendingFiles &outputs_;
    std::optional<std::string> problem_;
};

} // namespace dt

#endif
