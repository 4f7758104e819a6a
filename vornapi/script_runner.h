// Running the perl scripts kept in model files: temporary files that remove themselves, and
// the interpreter started directly with an argument vector, never through a shell.
#ifndef VORNAPI_SCRIPT_RUNNER_H
#define VORNAPI_SCRIPT_RUNNER_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {
class TemporaryFile;
}

namespace vornapi {

// A scratch file "_vorn_api_" and eight letters or digits in the temporary folder (TMPDIR,
// else /tmp). Its descriptor is close-on-exec; the file is removed when the object goes away
// or a terminating signal ends the process.
class TempFile {
public:
    TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    ~TempFile();

    // 0, or 77 when the file cannot be created.
    int create();
    // Replaces the file's content by text; false when the write fails.
    bool rewrite(std::string_view text);
    // The file's whole content; false when it cannot be read.
    bool readAll(std::string *text) const;

    const std::string &path() const;
    int fd() const;

private:
    std::unique_ptr<orvane::TemporaryFile> file_;
};

// Runs perl (found through PATH) with args (the script path first), its standard output into
// a temporary file whose text lands in *output. Results: 0; 49 for exit status 100 (the
// output is still read); 48 when the interpreter cannot be started, or the script ends by a
// signal or with any other non-zero status; 77 or 16 for the output file. The interpreter runs
// in the caller's process group and ends with the caller, however it ends
// (keeper/script_process.h).
int runPerl(const std::vector<std::string> &args, std::string *output);

} // namespace vornapi

#endif
