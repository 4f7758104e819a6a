/*
 * Starts, holds and publishes the run's logs. refuse() and leaveToResult() only set state that
 * start() reads, so they must come before the logs they are to affect. Problems at the start are
 * kept for check(), while those of publishing are returned as text.
 */
#include "designtools/estimator/RunLogs.h"

#include "common/follow_links.h"
#include "common/same_file.h"
#include "common/tool_error.h"
#include "designtools/estimator/OutputProblem.h"

namespace dt {

namespace {

// True when writing the result file would replace or create the file the log lands on (the
// one its links name, also where the last one dangles).
bool resultLandsOnLog(const std::string &result, const std::string &log) {
    // When following the links fails or yields a descriptor, the log's own path is compared
    // instead.
    const orvane::FollowedPath followed = orvane::followLinks(log);
    const bool followable = followed.error == 0 && followed.descriptor < 0;
    return orvane::landsOnEntry(result, followable ? followed.target : log);
}

} // namespace

void RunLogs::refuse(const std::optional<std::pair<std::string, std::string>> &clash) {
    if (!clash)
        return;
    refused_ = true;
    note(orvane::format("ERROR : Log file %s is the input file %s\n", clash->first.c_str(),
                        clash->second.c_str()));
}

void RunLogs::leaveToResult(std::string path) { result_ = std::move(path); }

orvane::PendingFile *RunLogs::start(const std::string &path) {
    // Neither case adds a note here: a refusal has already left its own, and a log left to the
    // result is no problem for check() to report.
    if (refused_ || (result_ && resultLandsOnLog(*result_, path)))
        return nullptr;
    auto file = std::make_unique<orvane::PendingFile>(path);
    if (!file->ok()) {
        note(outputProblem(OutputStep::Open, *file));
        return nullptr;
    }
    logs_.push_back(std::move(file));
    // The log stays owned by logs_; the pointer survives later starts but not publish(), which
    // destroys the files.
    return logs_.back().get();
}

void RunLogs::check() const {
    if (problem_)
        throw orvane::ToolError(*problem_, 1);
}

std::string RunLogs::publish() {
    std::string problems;
    // A failed commit does not keep the later logs from being published.
    for (const auto &log : logs_)
        if (!log->commit())
            problems += outputProblem(OutputStep::Write, *log);
    logs_.clear();
    return problems;
}

void RunLogs::note(std::string message) {
    if (!problem_)
        problem_ = std::move(message);
}

} // namespace dt
