// The error objects of the generator: thrown by value, caught by reference as RunTimeError.
#ifndef PLG_RUNTIMEERROR_H
#define PLG_RUNTIMEERROR_H

#include <memory>

namespace Plg {

class RunTimeError {
public:
    RunTimeError() = default;
    RunTimeError(const RunTimeError &) = delete;
    RunTimeError &operator=(const RunTimeError &) = delete;
    virtual ~RunTimeError() = default;

    // The message text; valid as long as the object lives.
    virtual const char *what() const = 0;

protected:
    RunTimeError(RunTimeError &&) = default;
};

// A broken internal assumption, with the source unit (base name without extension) and line
// of the raise site. Raise it as: throw InternalError("Plg_Utility", 81);
class InternalError : public RunTimeError {
public:
    // Size of the message buffer, terminator included.
    static constexpr int kMessageSize = 1024;

    InternalError(const char *file, int line);
    InternalError(InternalError &&) = default;

    // "internal error.\ndetected location: FILE(LINE)." once built, else "internal error.".
    const char *what() const override;

    const char *file() const { return file_; }
    int line() const { return line_; }

    // Builds the message into its own bounded buffer; a failed allocation leaves it unset.
    void buildMessage();

private:
    const char *file_;
    int line_;
    std::unique_ptr<char[]> message_;
};

// An allocation that yielded nothing.
class MemoryError : public RunTimeError {
public:
    MemoryError() = default;
    MemoryError(MemoryError &&) = default;
    const char *what() const override;
};

} // namespace Plg

#endif
