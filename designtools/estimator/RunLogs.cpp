#include "designtools/estimator/RunLogs.h"

#include "common/tool_error.h"

namespace dt {

RunLogs::RunLogs(orvane::PendingFiles &outputs) : outputs_(outputs) {}

void RunLogs::refuse(const std::optional<std::pair<std::string, std::string>> &clash) {
    if (clash)
        note(orvane::format("ERROR : Log file %s is the input file %s\n", clash->first.c_str(),
                            clash->second.c_str()));
}

orvane::PendingFile *RunLogs::start(const std::string &path) {
    if (problem_)
        return nullptr;
    orvane::PendingFile &file = outputs_.open(path);
    if (!file.ok())
        note(orvane::format("ERROR : Cannot open %s: %s\n", path.c_str(), file.reason().c_str()));
    return &file;
}

void RunLogs::check() const {
    if (problem_)
        throw orvane::ToolError(*problem_, 1);
}

void RunLogs::note(std::string message) {
    if (!problem_)
        problem_ = std::move(message);
}

} // namespace dt
