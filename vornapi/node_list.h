// Building vorn_node lists in order without walking them again for every append.
#ifndef VORNAPI_NODE_LIST_H
#define VORNAPI_NODE_LIST_H

#include "vornapi/vornapi.h"

#include <string_view>

namespace vornapi {

// Appends at the tail of an existing list (which it does not own).
class NodeAppender {
public:
    explicit NodeAppender(vorn_node **list);
    // VORN_OK, or VORN_E_MEMORY.
    int append(std::string_view text);

private:
    vorn_node **tail_;
};

// An owned list, freed unless released.
class NodeList {
public:
    NodeList() = default;
    NodeList(const NodeList &) = delete;
    NodeList &operator=(const NodeList &) = delete;
    ~NodeList() { vorn_common_free_data(head_); }

    int append(std::string_view text) { return appender_.append(text); }
    const vorn_node *head() const { return head_; }
    bool empty() const { return head_ == nullptr; }

private:
    vorn_node *head_ = nullptr;
    NodeAppender appender_{&head_};
};

} // namespace vornapi

#endif
