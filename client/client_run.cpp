#include "client/client_run.h"

#include "client/answer_file.h"
#include "client/commands.h"
#include "common/file_handle.h"
#include "common/notice.h"
#include "vornapi/vornapi.h"

#include <cstdio>
#include <cstdlib>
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

// The result file when no file name was given: made in TMPDIR (else /tmp), copied to
// standard output and removed at the end of the run.
class TempResult {
public:
    TempResult() = default;
    TempResult(const TempResult &) = delete;
    TempResult &operator=(const TempResult &) = delete;
    ~TempResult() {
        if (!path_.empty())
            std::remove(path_.c_str());
    }
    int make() {
        const char *dir = std::getenv("TMPDIR");
        std::string name = std::string(dir && *dir ? dir : "/tmp") + "/_vorn_netif_XXXXXX";
        const int rc = vorn_make_tmp_file(name.data());
        if (rc == 0)
            path_ = name;
        return rc;
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// Copies the file to out (nothing when it was removed); false when it cannot be read or a
// write to out fails.
bool copyToOutput(const std::string &path, std::ostream &out) {
    std::string text;
    const orvane::ReadStatus read = orvane::readWholeFile(path.c_str(), text);
    if (read == orvane::ReadStatus::OpenFailed)
        return true;
    if (read != orvane::ReadStatus::Ok)
        return false;
    return static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size())));
}

// One query. The commands write into an answer file in memory that starts with the notice
// lines; the result file, opened once, receives the answer and the trailer at the end.
class Run {
public:
    Run(std::string command, std::string resultPath, std::ostream &out, std::ostream &err)
        : command_(std::move(command)), resultPath_(std::move(resultPath)), out_(out), err_(err) {}

    // false when the result or a status line did not reach its file.
    bool execute() {
        status("\"" + command_ + "\" received.");
        const auto word = commandWord(command_);
        if (!word) {
            syntaxError();
            return written_;
        }
        result_ = orvane::FileHandle::open(resultPath_.c_str(), "w");
        if (!result_ || !answer_.make(orvane::noticeLines("//", ""))) {
            cannotOpenResult();
            return written_;
        }
        const CommandSpec *spec = findCommand(*word);
        if (!spec) {
            errorLine(err_, "\"" + command_ + "\" command not supported");
            result_.close();
            std::remove(resultPath_.c_str());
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
        const int code =
            spec->run(CommandContext{answer_.path(), resultPath_, std::move(*args), err_});
        if (writeAnswer(code == 0 ? kSuccessTrailer : kFailureTrailer))
            status("\"" + command_ + "\" finished normally.");
        else
            notFinished();
        return written_;
    }

private:
    void status(const std::string &text) {
        if (!(out_ << "vorn_server: " << text << '\n'))
            written_ = false;
    }
    void notFinished() { status("\"" + command_ + "\" not finished normally(-1)."); }
    void syntaxError() {
        errorLine(err_, "command syntax error. \"" + command_ + "\"");
        notFinished();
    }
    void cannotOpenResult() {
        errorLine(err_, "cannot open result file. \"" + resultPath_ + "\"");
        notFinished();
    }

    // The answer and the trailer (none when null) into the result file. When that fails, the
    // error line is written and the failure trailer appended where it can still be written.
    bool writeAnswer(const char *trailer) {
        std::string text;
        bool ok = answer_.read(text);
        if (ok && trailer)
            text += trailer;
        ok = result_.write(text) && ok;
        ok = result_.close() && ok;
        if (ok)
            return true;
        errorLine(err_, "cannot write result file. \"" + resultPath_ + "\"");
        if (trailer) {
            orvane::FileHandle again = orvane::FileHandle::open(resultPath_.c_str(), "a");
            again.write(kFailureTrailer);
            again.close();
        }
        written_ = false;
        return false;
    }

    std::string command_;
    std::string resultPath_;
    std::ostream &out_;
    std::ostream &err_;
    orvane::FileHandle result_;
    AnswerFile answer_;
    bool written_ = true;
};

} // namespace

int runClient(int argc, const char *const argv[], std::ostream &out, std::ostream &err) {
    if (argc != 2 && argc != 3) {
        usage(err);
        return 1;
    }
    TempResult temp;
    std::string resultPath;
    if (argc == 3) {
        resultPath = argv[2];
    } else {
        if (const int rc = temp.make()) {
            errorLine(err, "vorn_netif_main(" + std::to_string(rc) + ")");
            return rc;
        }
        resultPath = temp.path();
    }
    bool written = Run(argv[1], resultPath, out, err).execute();
    if (argc == 2 && !copyToOutput(resultPath, out))
        written = false;
    if (!out.flush())
        written = false;
    return written ? 0 : 1;
}

} // namespace vornclient
