// An array in memory that mmap gives rather than malloc, so that a script's keeper (a copy of
// the caller that fork made) may fill it.
#ifndef VORNAPI_KEEPER_MAPPED_ARRAY_H
#define VORNAPI_KEEPER_MAPPED_ARRAY_H

#include <cstddef>
#include <cstring>
#include <sys/mman.h>

namespace vornapi {

// An array that grows in anonymous mappings of its own; T is copied as bytes.
template <class T> class MappedArray {
public:
    MappedArray() = default;
    MappedArray(const MappedArray &) = delete;
    MappedArray &operator=(const MappedArray &) = delete;
    ~MappedArray() {
        if (data_)
            ::munmap(data_, capacity_ * sizeof(T));
    }

    // False when no memory could be mapped for it.
    bool push(const T &value) {
        if (size_ == capacity_ && !grow())
            return false;
        data_[size_++] = value;
        return true;
    }
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    T *begin() { return data_; }
    T *end() { return data_ + size_; }
    const T *begin() const { return data_; }
    const T *end() const { return data_ + size_; }
    T &operator[](std::size_t i) { return data_[i]; }
    const T &operator[](std::size_t i) const { return data_[i]; }

private:
    // Twice the room, in a new mapping that takes over the content.
    bool grow() {
        const std::size_t grown = capacity_ ? capacity_ * 2 : 65536 / sizeof(T);
        void *memory = ::mmap(nullptr, grown * sizeof(T), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return false;
        if (data_) {
            std::memcpy(memory, data_, size_ * sizeof(T));
            ::munmap(data_, capacity_ * sizeof(T));
        }
        data_ = static_cast<T *>(memory);
        capacity_ = grown;
        return true;
    }

    T *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace vornapi

#endif
