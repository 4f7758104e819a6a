// The iterator over the nodes of a List or a Map, passed by value.
#ifndef PLG_LISTITERATOR_H
#define PLG_LISTITERATOR_H

#include <utility>

namespace Plg {

template <class T> class List;
template <class K, class V> class Map;

// A list node: the element by value and the links. `owner` identifies the list that holds the
// node, so that removal can refuse a node of another list without walking.
template <class T> struct ListNode {
    T element;
    ListNode *next;
    ListNode *prev;
    const void *owner;

    T *item() { return &element; }
};

// A map node: key and value by value, the links of the insertion order and of the key index.
template <class K, class V> struct MapNode {
    K key;
    V value;
    MapNode *next;
    MapNode *prev;
    MapNode *hashNext;
    unsigned long long hash;
    const void *owner;

    const K *item() { return &key; }
    V *valuePtr() { return &value; }
};

// Holds the current node (null = at end) and no reference to the container; stays usable
// while its node exists. get() gives the element of a List or the key of a Map (keys are
// never changed in place); value() gives the value of a Map.
template <class Node> class ListIterator {
public:
    ListIterator() : node_(nullptr) {}
    explicit ListIterator(Node *node) : node_(node) {}

    bool atEnd() const { return node_ == nullptr; }
    void next() {
        if (node_)
            node_ = node_->next;
    }
    auto get() const -> decltype(std::declval<Node *>()->item()) {
        return node_ ? node_->item() : nullptr;
    }
    // Only a Map iterator has values.
    template <class N = Node> auto value() const -> decltype(std::declval<N *>()->valuePtr()) {
        return node_ ? node_->valuePtr() : nullptr;
    }

    bool operator==(const ListIterator &other) const { return node_ == other.node_; }
    bool operator!=(const ListIterator &other) const { return node_ != other.node_; }

private:
    template <class T> friend class List;
    template <class K, class V> friend class Map;
    Node *node_;
};

} // namespace Plg

#endif
