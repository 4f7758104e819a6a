// The generator's set: each key once, walked in ascending key order.
#ifndef PLG_SET_H
#define PLG_SET_H

#include "generator/core/RunTimeError.h"
#include "generator/core/Sequenced.h"

#include <new>
#include <set>
#include <type_traits>

namespace Plg {

// The key order of a Set: operator< of the key type (String keys byte-wise). Pointer keys
// are ordered by the creation number of the objects (Sequenced.h), never by address; a
// pointer key type must therefore point to a class derived from Sequenced.
template <class K> struct SetOrder {
    bool operator()(const K &a, const K &b) const { return a < b; }
};

template <class T> struct SetOrder<T *> {
    static_assert(std::is_base_of_v<Sequenced, std::remove_cv_t<T>>,
                  "a Set of pointers needs objects derived from Plg::Sequenced");
    bool operator()(const T *a, const T *b) const { return SequenceLess()(a, b); }
};

template <class K> class Set;

// The iterator over a Set, passed by value; at end after the largest key.
template <class K> class SetIterator {
    using Base = typename std::set<K, SetOrder<K>>::const_iterator;

public:
    SetIterator() : current_(), end_(), atEnd_(true) {}

    bool atEnd() const { return atEnd_; }
    const K *get() const { return atEnd_ ? nullptr : &*current_; }
    void next() {
        if (atEnd_)
            return;
        ++current_;
        atEnd_ = current_ == end_;
    }

private:
    friend class Set<K>;
    SetIterator(Base current, Base end) : current_(current), end_(end), atEnd_(current == end) {}

    Base current_;
    Base end_;
    bool atEnd_;
};

// Copies of the keys are owned by the set; a pointer key is never deleted by it. The tree is
// kept balanced; only the ascending walk is observable.
template <class K> class Set {
public:
    using Iterator = SetIterator<K>;

    Set() = default;
    // A copy that cannot allocate throws MemoryError.
    Set(const Set &other) { copyFrom(other); }
    ~Set() = default;

    // Self-assignment leaves the set as it is.
    int operator=(const Set &other) {
        if (this != &other)
            copyFrom(other);
        return 1;
    }

    // 1 when the key was added and also when an equal key was present (nothing changes);
    // 0 only when no node can be made.
    int insert(const K &key) {
        try {
            keys_.insert(key);
        } catch (const std::bad_alloc &) {
            return 0;
        }
        return 1;
    }

    Iterator find(const K &key) const { return Iterator(keys_.find(key), keys_.end()); }
    Iterator begin() const { return Iterator(keys_.begin(), keys_.end()); }

    // Removes the iterator's current key: 1, or 0 when at end or the key is not in the set.
    int erase(const Iterator &it) {
        if (it.atEnd())
            return 0;
        return keys_.erase(*it.get()) ? 1 : 0;
    }

    // 1, or 0 when the set was already empty.
    int clear() {
        if (keys_.empty())
            return 0;
        keys_.clear();
        return 1;
    }

    int size() const { return static_cast<int>(keys_.size()); }

private:
    void copyFrom(const Set &other) {
        try {
            keys_ = other.keys_;
        } catch (const std::bad_alloc &) {
            keys_.clear();
            throw MemoryError();
        }
    }

    std::set<K, SetOrder<K>> keys_;
};

} // namespace Plg

#endif
