// The answer of one query as the commands write it: an anonymous file in memory that the
// library's file calls reach through a path, so that the result file itself is written once.
#ifndef CLIENT_ANSWER_FILE_H
#define CLIENT_ANSWER_FILE_H

#include <string>

namespace vornclient {

class AnswerFile {
public:
    AnswerFile() = default;
    AnswerFile(const AnswerFile &) = delete;
    AnswerFile &operator=(const AnswerFile &) = delete;
    ~AnswerFile();

    // Creates the file holding text; false when it cannot be made or written.
    bool make(const std::string &text);
    // The path through which the file is opened, truncated and written.
    const std::string &path() const { return path_; }
    // What the file holds now; false when it cannot be read.
    bool read(std::string &text) const;

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace vornclient

#endif
