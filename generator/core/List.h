// The generator's singly ordered list: elements stay in the order they were appended.
#ifndef PLG_LIST_H
#define PLG_LIST_H

#include "generator/core/KeyHash.h"
#include "generator/core/ListIterator.h"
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
    List(const List &other) {
        try {
            copyFrom(other);
        } catch (...) {
            clear();
            throw;
        }
    }
    ~List() { clear(); }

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
        Node *node = new (std::nothrow) Node{element, nullptr, tail_, this};
        if (!node)
            return 0;
        if (tail_)
            tail_->next = node;
        else
            head_ = node;
        tail_ = node;
        ++count_;
        return 1;
    }

    // Destroys every node from head to tail: 1, or 0 when the list was already empty.
    int clear() {
        if (!head_)
            return 0;
        Node *n = head_;
        while (n) {
            Node *following = n->next;
            delete n;
            n = following;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
        return 1;
    }

    int size() const { return count_; }
    Iterator begin() const { return Iterator(head_); }

    // The first node from the head whose element equals the argument; at end when none.
    Iterator find(const T &element) const {
        for (Node *n = head_; n; n = n->next)
            if (n->element == element)
                return Iterator(n);
        return Iterator();
    }

    // Unlinks and destroys the iterator's node: 1, or 0 when at end or not a node of this list.
    int remove(const Iterator &it) {
        Node *node = it.node_;
        if (!node || node->owner != this)
            return 0;
        if (node->prev)
            node->prev->next = node->next;
        else
            head_ = node->next;
        if (node->next)
            node->next->prev = node->prev;
        else
            tail_ = node->prev;
        delete node;
        --count_;
        return 1;
    }

    bool operator==(const List &other) const {
        if (count_ != other.count_)
            return false;
        for (Node *a = head_, *b = other.head_; a; a = a->next, b = b->next)
            if (!(a->element == b->element))
                return false;
        return true;
    }
    bool operator!=(const List &other) const { return !(*this == other); }

private:
    void copyFrom(const List &other) {
        for (Node *n = other.head_; n; n = n->next)
            if (!pushBack(n->element))
                throw MemoryError();
    }

    int count_ = 0;
    Node *head_ = nullptr;
    Node *tail_ = nullptr;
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
