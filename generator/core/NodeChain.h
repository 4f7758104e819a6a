// The ordered chain of nodes that List and Map keep their entries in.
#ifndef PLG_NODECHAIN_H
#define PLG_NODECHAIN_H

namespace Plg {

// Owns nodes linked head to tail in append order. A node carries next, prev and the owner
// tag of the chain it belongs to, so that removal can refuse a foreign node without walking.
template <class Node> class NodeChain {
public:
    NodeChain() = default;
    NodeChain(const NodeChain &) = delete;
    NodeChain &operator=(const NodeChain &) = delete;
    ~NodeChain() { destroyAll(); }

    Node *head() const { return head_; }
    int size() const { return count_; }
    bool owns(const Node *node) const { return node && node->owner == this; }

    // Links a node made with next = null as the new tail.
    void append(Node *node) {
        node->prev = tail_;
        node->owner = this;
        if (tail_)
            tail_->next = node;
        else
            head_ = node;
        tail_ = node;
        ++count_;
    }

    // Unlinks and deletes a node of this chain.
    void remove(Node *node) {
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
    }

    // Deletes every node from the head; false when there was none.
    bool destroyAll() {
        if (!head_)
            return false;
        for (Node *n = head_; n;) {
            Node *following = n->next;
            delete n;
            n = following;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
        return true;
    }

private:
    int count_ = 0;
    Node *head_ = nullptr;
    Node *tail_ = nullptr;
};

} // namespace Plg

#endif
