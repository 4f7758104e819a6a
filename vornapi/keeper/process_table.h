// The table of processes that /proc shows, each with its parent, in memory that mmap gives
// rather than malloc, so that a script's keeper (a copy of the caller that fork made) may read
// it and walk the tree of its descendants.
#ifndef VORNAPI_PROCESS_TABLE_H
#define VORNAPI_PROCESS_TABLE_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <sys/mman.h>
#include <sys/types.h>

namespace vornapi {

// What a /proc/PID/stat line tells of a process's place in the tree.
struct StatFields {
    char state;
    pid_t parent;
};

// The state and parent from a stat line "PID (COMM) STATE PPID ...": COMM may hold any
// character, blanks, digits and ')' included, so the last ')' of the line ends it. nullopt for a
// line cut short or malformed.
std::optional<StatFields> parseStatLine(const char *line, std::size_t length);

// The stat line of `path` below the folder open as `folder`, parsed; nullopt when it cannot be
// read (the process has ended).
std::optional<StatFields> readStat(int folder, const char *path);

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

// The processes of one reading of /proc, each with its parent, as /proc numbers them.
class ProcessTable {
public:
    // Reads every process's parent from /proc, open as `proc`, afresh. False when memory for
    // the table could not be mapped.
    bool read(int proc);
    // Calls visit(pid, parent) for every descendant of `ancestor` in this reading, each parent
    // before its children. False when memory for the walk could not be mapped.
    template <class Visit> bool forEachDescendant(pid_t ancestor, Visit visit);

private:
    struct Link {
        pid_t pid;
        pid_t parent;
    };
    // Sorted by parent for the walk, so each process's children are found by a binary search.
    MappedArray<Link> links_;
    MappedArray<pid_t> queue_;
};

template <class Visit> bool ProcessTable::forEachDescendant(pid_t ancestor, Visit visit) {
    const auto byParent = [](const Link &a, const Link &b) { return a.parent < b.parent; };
    std::sort(links_.begin(), links_.end(), byParent);
    queue_.clear();
    if (!queue_.push(ancestor))
        return false;
    // A reading taken while ids were reused may show a cycle: no process is visited more often
    // than the table has entries.
    for (std::size_t next = 0; next < queue_.size() && queue_.size() <= links_.size(); ++next) {
        const pid_t parent = queue_[next];
        const auto children =
            std::equal_range(links_.begin(), links_.end(), Link{0, parent}, byParent);
        for (const Link *child = children.first; child != children.second; ++child) {
            if (!queue_.push(child->pid))
                return false;
            visit(child->pid, parent);
        }
    }
    return true;
}

} // namespace vornapi

#endif
