// The generator's association list: one entry per key, in the order of first insertion.
#ifndef PLG_MAP_H
#define PLG_MAP_H

#include "generator/core/KeyHash.h"
#include "generator/core/ListIterator.h"
#include "generator/core/NodeChain.h"
#include "generator/core/RunTimeError.h"

#include <memory>
#include <new>

namespace Plg {

// Entries are walked in the order of their first successful insert; a second insert of an
// equal key (K's operator==) is refused and neither replaces nor moves the first entry.
// Keys are found through a hash index kept beside the ordered chain (see KeyHash.h for the
// hashValue a key type needs), so insert and find do not walk the entries. Values may be
// changed in place through an iterator; keys may not. Pointer keys and values are never
// deleted by the map. A copy that cannot allocate an entry throws MemoryError rather than come
// out shorter than its source.
template <class K, class V> class Map {
public:
    using Node = MapNode<K, V>;
    using Iterator = ListIterator<Node>;

    Map() = default;
    Map(const Map &other) { copyFrom(other); }
    ~Map() = default;

    // Self-assignment leaves the map as it is.
    int operator=(const Map &other) {
        if (this == &other)
            return 1;
        clear();
        copyFrom(other);
        return 1;
    }

    // 1 when a new entry was appended; 0 when an equal key is present (the map is unchanged)
    // or no node can be made.
    int insert(const K &key, const V &value) {
        const std::size_t hash = hashValue(key);
        if (lookup(key, hash))
            return 0;
        if (!reserveIndex(size() + 1))
            return 0;
        Node *node = new (std::nothrow) Node{key, value, nullptr, nullptr, nullptr, hash, nullptr};
        if (!node)
            return 0;
        chain_.append(node);
        Node *&bucket = buckets_[bucketOf(hash)];
        node->hashNext = bucket;
        bucket = node;
        return 1;
    }

    Iterator find(const K &key) const { return Iterator(lookup(key, hashValue(key))); }

    // Removes the iterator's entry (value, then key destroyed): 1, or 0 when at end or not an
    // entry of this map. The other entries keep their order.
    int erase(const Iterator &it) {
        if (!chain_.owns(it.node_))
            return 0;
        unlinkFromIndex(it.node_);
        chain_.remove(it.node_);
        return 1;
    }

    // Destroys every entry from the head: 1, or 0 when the map was already empty.
    int clear() {
        if (!chain_.destroyAll())
            return 0;
        for (std::size_t i = 0; i < bucketCount(); ++i)
            buckets_[i] = nullptr;
        return 1;
    }

    int size() const { return chain_.size(); }
    Iterator begin() const { return Iterator(chain_.head()); }

private:
    std::size_t bucketCount() const { return buckets_ ? std::size_t(1) << bucketBits_ : 0; }

    std::size_t bucketOf(std::size_t hash) const {
        // Fibonacci hashing spreads sequential integer keys over the buckets.
        return static_cast<std::size_t>((hash * 0x9e3779b97f4a7c15ULL) >> (64 - bucketBits_));
    }

    Node *lookup(const K &key, std::size_t hash) const {
        if (!buckets_)
            return nullptr;
        for (Node *n = buckets_[bucketOf(hash)]; n; n = n->hashNext)
            if (n->hash == hash && n->key == key)
                return n;
        return nullptr;
    }

    // Keeps at most one entry per bucket on average. A failed growth keeps the old index,
    // which stays correct; only a map without any index refuses the insert.
    bool reserveIndex(int entries) {
        if (buckets_ && static_cast<std::size_t>(entries) <= bucketCount())
            return true;
        const unsigned bits = buckets_ ? bucketBits_ + 1 : 3;
        const std::size_t count = std::size_t(1) << bits;
        std::unique_ptr<Node *[]> fresh(new (std::nothrow) Node *[count]());
        if (!fresh)
            return buckets_ != nullptr;
        buckets_ = std::move(fresh);
        bucketBits_ = bits;
        for (Node *n = chain_.head(); n; n = n->next) {
            Node *&bucket = buckets_[bucketOf(n->hash)];
            n->hashNext = bucket;
            bucket = n;
        }
        return true;
    }

    void unlinkFromIndex(Node *node) {
        Node **link = &buckets_[bucketOf(node->hash)];
        while (*link != node)
            link = &(*link)->hashNext;
        *link = node->hashNext;
    }

    void copyFrom(const Map &other) {
        for (Node *n = other.chain_.head(); n; n = n->next)
            if (!insert(n->key, n->value))
                throw MemoryError();
    }

    NodeChain<Node> chain_;
    std::unique_ptr<Node *[]> buckets_;
    unsigned bucketBits_ = 0;
};

} // namespace Plg

#endif
