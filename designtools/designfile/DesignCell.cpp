#include "designtools/designfile/DesignCell.h"

#include <vector>

namespace dt {

rw_cell *rw_mkcell() { return new rw_cell(); }

rw_cell *rw_reverse(rw_cell *list) {
    rw_cell *reversed = nullptr;
    while (list) {
        rw_cell *next = list->next;
        list->next = reversed;
        reversed = list;
        list = next;
    }
    return reversed;
}

int rw_free_tree(rw_cell *cell) {
    if (!cell)
        return -1;
    std::vector<rw_cell *> pending{cell};
    while (!pending.empty()) {
        rw_cell *current = pending.back();
        pending.pop_back();
        if (current->next)
            pending.push_back(current->next);
        if (current->child)
            pending.push_back(current->child);
        delete current;
    }
    return 0;
}

DesignTree &DesignTree::operator=(DesignTree &&other) noexcept {
    if (this != &other) {
        rw_free_tree(root_);
        root_ = other.root_;
        other.root_ = nullptr;
    }
    return *this;
}

} // namespace dt
