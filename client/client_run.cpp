#include "client/client_run.h"

#include "client/commands.h"
#include "common/notice.h"
#include "vornapi/vornapi.h"

#include <cstdio>
#include <memory>
#include <string>

namespace vornclient {

namespace {

struct FileCloser {
    void operator()(std::FILE *fp) const { std::fclose(fp); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

void usage(std::FILE *err) {
    std::fprintf(err, "%s %s %s\n", "   ", orvane::noticeText(), "");
    std::fputs("Usage: vorn_client cmd [filename]\n"
               "  cmd       VORN command\n"
               "              parameter(model_name,design_level)\n"
               "              function(model_name,design_level,params)\n"
               "              portinfo(model_name,design_level,params)\n"
               "              shape(area,model_name,design_level,params)\n"
               "              timing(delay,model_name,design_level,params)\n"
               "              power(power,model_name,design_level,params)\n"
               "              search()\n"
               "  filename  output filename\n",
               err);
}

// The result file when no file name was given: copied to standard output and removed at
// the end of the run.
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
        char name[] = "/tmp/_vorn_netif_XXXXXX";
        const int rc = vorn_make_tmp_file(name);
        if (rc == 0)
            path_ = name;
        return rc;
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

void copyToOutput(const std::string &path, std::FILE *out) {
    FilePtr fp(std::fopen(path.c_str(), "rb"));
    if (!fp)
        return;
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, fp.get())) > 0)
        std::fwrite(block, 1, n, out);
}

class Run {
public:
    Run(std::string command, std::string resultPath, std::FILE *out, std::FILE *err)
        : command_(std::move(command)), resultPath_(std::move(resultPath)), out_(out), err_(err) {}

    void execute() {
        status("\"" + command_ + "\" received.");
        const auto word = commandWord(command_);
        if (!word)
            return syntaxError();
        if (!writeNotice())
            return cannotOpenResult();
        const CommandSpec *spec = findCommand(*word);
        if (!spec) {
            errorLine(err_, "\"" + command_ + "\" command not supported");
            std::remove(resultPath_.c_str());
            return notFinished();
        }
        auto args = commandArguments(command_, spec->shape, spec->argCount);
        if (!args || (spec->firstWord && (*args)[0] != spec->firstWord))
            return syntaxError();
        const int code = spec->run(CommandContext{resultPath_, std::move(*args), err_});
        FilePtr fp(std::fopen(resultPath_.c_str(), "a"));
        if (!fp)
            return cannotOpenResult();
        std::fputs(code == 0 ? "\n.\n1000\n.\n" : "\n.\n5000\n.\n", fp.get());
        fp.reset();
        status("\"" + command_ + "\" finished normally.");
    }

private:
    void status(const std::string &text) { std::fprintf(out_, "vorn_server: %s\n", text.c_str()); }
    void notFinished() { status("\"" + command_ + "\" not finished normally(-1)."); }
    void syntaxError() {
        errorLine(err_, "command syntax error. \"" + command_ + "\"");
        notFinished();
    }
    void cannotOpenResult() {
        errorLine(err_, "cannot open result file. \"" + resultPath_ + "\"");
        notFinished();
    }
    bool writeNotice() {
        FilePtr fp(std::fopen(resultPath_.c_str(), "w"));
        if (!fp)
            return false;
        return orvane::writeNoticeLines(fp.get(), "//", "");
    }

    std::string command_;
    std::string resultPath_;
    std::FILE *out_;
    std::FILE *err_;
};

} // namespace

int runClient(int argc, const char *const argv[], std::FILE *out, std::FILE *err) {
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
    Run(argv[1], resultPath, out, err).execute();
    if (argc == 2) {
        std::fflush(out);
        copyToOutput(resultPath, out);
    }
    return 0;
}

} // namespace vornclient
