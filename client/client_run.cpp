#include "client/client_run.h"

#include "client/answer_file.h"
#include "client/commands.h"
#include "client/result_file.h"
#include "common/notice.h"
#include "common/temporary_files.h"
#include "common/tool_error.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace vornclient {

namespace {

constexpr const char *kSuccessTrailer = "\n.\n1000\n.\n";
constexpr const char *kFailureTrailer = "\n.\n5000\n.\n";

void usage(std::ostream &err) {
    err << "    " << orvane::noticeText() << " \n";
    err << ("Usage: vorn_client cmd [filename]\n"
            "  cmd       VORN command\n"
            "              parameter(model_name,design_level)\n"
            "              function(model_name,design_level,params)\n"
            "              portinfo(model_name,design_level,params)\n"
            "              shape(area,model_name,design_level,params)\n"
            "              timing(delay,model_name,design_level,params)\n"
            "              power(power,model_name,design_level,params)\n"
            "              search()\n"
            "  filename  output filename\n");
}

// The result file when no file name was given: made in TMPDIR (else /tmp) and removed before
// the answer goes to standard output, or when a terminating signal ends the run. The answer
// itself is kept in memory.
class TempResult {
public:
    TempResult() = default;
    TempResult(const TempResult &) = delete;
    TempResult &operator=(const TempResult &) = delete;
    // 0, or the errno of the failure.
    int make() {
        file_.reset(new orvane::TemporaryFile(orvane::TemporaryFile::scratch("_vorn_netif_")));
        if (file_->ok()) {
            file_->close();
            return 0;
        }
        const int error = file_->error();
        file_.reset();
        return error;
    }
    void remove() { file_.reset(); }
    std::string path() const { return file_ ? file_->path() : std::string(); }

private:
    std::unique_ptr<orvane::TemporaryFile> file_;
};

// One query. The commands write into an answer file in memory that starts with the notice
// lines; at the end the answer and the trailer go to the result file in one piece (or, without
// a file name, are kept for standard output).
class Run {
public:
    // named: the result file was given on the command line, else resultPath is the temporary.
    Run(std::string command, std::string resultPath, bool named, std::ostream &out,
        std::ostream &err)
        : command_(std::move(command)), result_(std::move(resultPath)), named_(named), out_(out),
          err_(err) {}

    // false when the result or a status line did not reach its file.
    bool execute() {
        status("\"" + command_ + "\" received.");
        const auto word = commandWord(command_);
        if (!word) {
            syntaxError();
            return written_;
        }
        if (named_) {
            const std::string databaseFile = result_.databaseFile();
            if (!databaseFile.empty()) {
                databaseFileLine(err_, result_.path(), databaseFile);
                notFinished();
                return written_;
            }
        }
        if (named_ && !result_.canOpen()) {
            cannotOpenResult(result_.reason());
            return written_;
        }
        if (!answer_.make(orvane::noticeLines("//", ""))) {
            cannotOpenResult(orvane::errnoText(errno != 0 ? errno : EIO));
            return written_;
        }
        const CommandSpec *spec = findCommand(*word);
        if (!spec) {
            errorLine(err_, "\"" + command_ + "\" command not supported");
            if (named_)
                result_.removeOlder();
            notFinished();
            return written_;
        }
        auto args = commandArguments(command_, spec->shape, spec->argCount);
        if (!args || (spec->firstWord && (*args)[0] != spec->firstWord)) {
            errorLine(err_, "command syntax error. \"" + command_ + "\"");
            writeAnswer(nullptr);
            notFinished();
            return written_;
        }
        std::string refusedBy;
        const int code = spec->run(CommandContext{answer_.path(), result_.path(), std::move(*args),
                                                  err_, named_ ? &refusedBy : nullptr});
        if (!refusedBy.empty())
            notFinished(); // the result file is the model file the query read: left alone
        else if (writeAnswer(code == 0 ? kSuccessTrailer : kFailureTrailer))
            status("\"" + command_ + "\" finished normally.");
        else
            notFinished();
        return written_;
    }

    // Without a file name: what the result file would hold, or nothing.
    const std::optional<std::string> &standardOutputText() const { return forOutput_; }
    // The errno of the first status line that could not be written, 0 when none failed.
    int outputError() const { return outputError_; }

private:
    void status(const std::string &text) {
        errno = 0;
        if (!(out_ << "vorn_server: " << text << '\n')) {
            if (outputError_ == 0)
                outputError_ = errno != 0 ? errno : EIO;
            written_ = false;
        }
    }
    bool flushStatus() {
        errno = 0;
        if (out_.flush())
            return true;
        if (outputError_ == 0)
            outputError_ = errno != 0 ? errno : EIO;
        written_ = false;
        return false;
    }
    void notFinished() { status("\"" + command_ + "\" not finished normally(-1)."); }
    void syntaxError() {
        errorLine(err_, "command syntax error. \"" + command_ + "\"");
        notFinished();
    }
    // No answer can reach the file: the run fails.
    void cannotOpenResult(const std::string &reason) {
        errorLine(err_, "cannot open result file. \"" + result_.path() + "\": " + reason);
        notFinished();
        written_ = false;
    }

    // The answer and the trailer (none when null) as the whole result file. When that fails,
    // the error line is written and an older result file stays as it was.
    bool writeAnswer(const char *trailer) {
        std::string text;
        bool ok = answer_.read(text);
        if (ok && trailer)
            text += trailer;
        if (ok && !named_) {
            forOutput_ = std::move(text);
            return true;
        }
        // A run whose status lines are lost (a broken pipe) fails before the file is published.
        if (ok && !flushStatus())
            return false;
        if (ok && result_.write(text))
            return true;
        errorLine(err_, "cannot write result file. \"" + result_.path() +
                            "\": " + (ok ? result_.reason() : orvane::errnoText(EIO)));
        written_ = false;
        return false;
    }

    std::string command_;
    ResultFile result_;
    bool named_;
    std::ostream &out_;
    std::ostream &err_;
    AnswerFile answer_;
    std::optional<std::string> forOutput_;
    int outputError_ = 0;
    bool written_ = true;
};

// The answer to standard output, everything flushed; the errno of a failure, else 0.
int finishOutput(std::ostream &out, const std::optional<std::string> &text, int earlier) {
    int error = earlier;
    errno = 0;
    if (text && !out.write(text->data(), static_cast<std::streamsize>(text->size())) && error == 0)
        error = errno != 0 ? errno : EIO;
    errno = 0;
    if (!out.flush() && error == 0)
        error = errno != 0 ? errno : EIO;
    return error;
}

// One command from the arguments to the status.
int runCommand(int argc, const char *const argv[], std::ostream &out, std::ostream &err) {
    if (argc != 2 && argc != 3) {
        usage(err);
        return 1;
    }
    TempResult temp;
    if (argc == 2) {
        if (const int error = temp.make()) {
            errorLine(err, "vorn_netif_main(" + std::to_string(VORN_E_TMP_FILE) + ")");
            errorLine(err, orvane::temporaryFolderProblem(error));
            return VORN_E_TMP_FILE;
        }
    }
    Run run(argv[1], argc == 3 ? argv[2] : temp.path(), argc == 3, out, err);
    bool written = run.execute();
    // No temporary outlives a reader that stops early.
    temp.remove();
    if (const int error = finishOutput(out, run.standardOutputText(), run.outputError())) {
        errorLine(err, "cannot write standard output: " + orvane::errnoText(error));
        written = false;
    }
    return written ? 0 : 1;
}

} // namespace

int runClient(int argc, const char *const argv[], std::ostream &out, std::ostream &err) {
    try {
        return runCommand(argc, argv, out, err);
    } catch (const std::bad_alloc &) {
        // Memory the client itself could not have ends the run as a library call that could
        // not have it would.
        errorLine(err, "vorn_netif_main(" + std::to_string(VORN_E_MEMORY) + ")");
        return VORN_E_MEMORY;
    }
}

} // namespace vornclient
