// The plain text list handed to callers.
#include "vornapi/node_list.h"

#include "vornapi/c_string.h"

#include <cstdlib>

namespace vornapi {

namespace {

// Copies the text into a node of its own. If either allocation fails, nothing is left allocated.
vorn_node *newNode(std::string_view text) {
    auto *node = static_cast<vorn_node *>(std::malloc(sizeof(vorn_node)));
    if (!node)
        return nullptr;
    node->text = dupString(text);
    node->next = nullptr;
    if (!node->text) {
        std::free(node);
        return nullptr;
    }
    return node;
}

} // namespace

// tail_ ends on the null link itself, either *list or the last node's next, so append needs no
// special case for an empty list.
NodeAppender::NodeAppender(vorn_node **list) : tail_(list) {
    while (*tail_)
        tail_ = &(*tail_)->next;
}

int NodeAppender::append(std::string_view text) {
    vorn_node *node = newNode(text);
    if (!node)
        return VORN_E_MEMORY;
    *tail_ = node;
    // Moving to the new node's link keeps each append constant in time.
    tail_ = &node->next;
    return VORN_OK;
}

} // namespace vornapi

extern "C" {

VORNAPI_EXPORT int vorn_common_add_data(vorn_node **list, const char *text) {
    if (!list || !text)
        return VORN_E_MEMORY;
    return vornapi::NodeAppender(list).append(text);
}

VORNAPI_EXPORT void vorn_common_free_data(vorn_node *list) {
    while (list) {
        // The link is read before its node is freed.
        vorn_node *next = list->next;
        std::free(list->text);
        std::free(list);
        list = next;
    }
}

} // extern "C"
