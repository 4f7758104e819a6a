// The estimator's logs. Each is written beside its final name and published on its own by every
// run that started it, a failed run too: the logs then hold what the run did up to its failure,
// the record that tells which formula or resource stopped it. What keeps a log from being
// published (it would land on a file the run reads, or it cannot be started) is held back until
// the end of the run, so that the design's own messages come first; the run goes on with that
// log's text going nowhere.
#ifndef ORVANE_DESIGNTOOLS_RUNLOGS_H
#define ORVANE_DESIGNTOOLS_RUNLOGS_H

#include "common/pending_file.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dt {

class RunLogs {
public:
    // Refuses the log `clash` names as the output that would land on its input; no log is
    // started from then on.
    void refuse(const std::optional<std::pair<std::string, std::string>> &clash);
    // The result file of -o. A log whose file it is is left to it and not started: the table
    // replaces that log in a run that completes, and a run that fails leaves the file as it was.
    void leaveToResult(std::string path);
    // The log's output, started beside `path`; none once a log is refused, for a log left to the
    // result file, or when this one cannot be started.
    orvane::PendingFile *start(const std::string &path);
    // Throws ToolError with the first log's problem, if there is one.
    void check() const;
    // Publishes every log started, in the order started, and forgets them. Returns a message
    // line for each log that could not be written or put in its place ("" when none).
    std::string publish();

private:
    // Keeps the first problem.
    void note(std::string message);

    std::vector<std::unique_ptr<orvane::PendingFile>> logs_;
    std::optional<std::string> problem_;
    std::optional<std::string> result_;
    bool refused_ = false;
};

} // namespace dt

#endif
