// One owner for an open file descriptor, closed when the owner goes.
#ifndef ORVANE_COMMON_DESCRIPTOR_H
#define ORVANE_COMMON_DESCRIPTOR_H

#include <unistd.h>
#include <utility>

namespace orvane {

class Descriptor {
public:
    Descriptor() = default;
    // Owns fd; a negative one (a failed open) is none.
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { reset(); }

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

} // namespace orvane

#endif
