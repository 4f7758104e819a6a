// The generator's list: elements stay in the order they were appended.
#ifndef PLG_LIST_H
#define PLG_LIST_H

#include "generator/core/KeyHash.h"
#include "generator/core/ListIterator.h"
#include "generator/core/NodeChain.h"
#include "generator/core/RunTimeError.h"

#include <new>

namespace Plg {

// Holds copies of its elements in nodes it owns; a pointer element is only a pointer and is
// never deleted by the list. Copies and assignments are deep and keep the order.
// Elements are compared with their own operator== (pointers by address). A copy that cannot
// allocate a node throws MemoryError rather than come out shorter than its source.
template <class T> class List {
public:
    using Node = ListNode<T>;
    using Iterator = ListIterator<Node>;

    List() = default;
    List(const List &other) { copyFrom(other); }
    ~List() = default;

    // Self-assignment leaves the list as it is.
    int operator=(const List &other) {
        if (this == &other)
            return 1;
        clear();
        copyFrom(other);
        return 1;
    }

    // Appends a copy as the new tail: 1, or 0 with the list unchanged when no node can be made.
    int pushBack(const T &element) {
        Node *node = new (std::nothrow) Node{element, nullptr, nullptr, nullptr};
        if (!node)
            return 0;
        chain_.append(node);
        return 1;
    }

    // Destroys every node from head to tail: 1, or 0 when the list was already empty.
    int clear() { return chain_.destroyAll() ? 1 : 0; }

    int size() const { return chain_.size(); }
    Iterator begin() const { return Iterator(chain_.head()); }

    // The first node from the head whose element equals the argument; at end when none.
    Iterator find(const T &element) const {
        for (Node *n = chain_.head(); n; n = n->next)
            if (n->element == element)
                return Iterator(n);
        return Iterator();
    }

    // Unlinks and destroys the iterator's node: 1, or 0 when at end or not a node of this list.
    int remove(const Iterator &it) {
        if (!chain_.owns(it.node_))
            return 0;
        chain_.remove(it.node_);
        return 1;
    }

    bool operator==(const List &other) const {
        if (size() != other.size())
            return false;
        for (Node *a = chain_.head(), *b = other.chain_.head(); a; a = a->next, b = b->next)
            if (!(a->element == b->element))
                return false;
        return true;
    }
    bool operator!=(const List &other) const { return !(*this == other); }

private:
    void copyFrom(const List &other) {
        for (Node *n = other.chain_.head(); n; n = n->next)
            if (!pushBack(n->element))
                throw MemoryError();
    }

    NodeChain<Node> chain_;
};

// A list key hashes its elements in order.
template <class T> std::size_t hashValue(const List<T> &list) {
    std::size_t seed = static_cast<std::size_t>(list.size());
    for (auto it = list.begin(); !it.atEnd(); it.next())
        seed = hashCombine(seed, hashValue(*it.get()));
    return seed;
}

} // namespace Plg

#endif
