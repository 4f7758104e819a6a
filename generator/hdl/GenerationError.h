// A failure of model generation or writing that the user must see with its own text: an
// output file that cannot be written, a name that cannot become a module or file name, a
// database instance that the model database could not write.
#ifndef PLG_GENERATIONERROR_H
#define PLG_GENERATIONERROR_H

#include "generator/core/RunTimeError.h"

#include <string>

namespace Plg {

// Caught by the driver like every RunTimeError: "pilgo: error: " and the message, status 255.
class GenerationError : public RunTimeError {
public:
    explicit GenerationError(std::string message) : message_(std::move(message)) {}
    GenerationError(GenerationError &&) = default;
    const char *what() const override { return message_.c_str(); }

private:
    std::string message_;
};

// The error of an output that could not be written: its path and the system's reason.
[[noreturn]] inline void cannotWriteOutput(const std::string &path, const std::string &reason) {
    throw GenerationError("cannot write output file `" + path + "': " + reason);
}

} // namespace Plg

#endif
