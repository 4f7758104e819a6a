#include "designtools/designfile/DesignCell.h"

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
    // A cell with a child list is turned below its first child: the first child takes the
    // cell's place and the cell the place of the child's rest, until the first cell has none;
    // it goes, and its rest follows. Each turn moves one cell out of a child list for good.
    while (cell) {
        if (rw_cell *child = cell->child) {
            cell->child = child->next;
            child->next = cell;
            cell = child;
        } else {
            rw_cell *next = cell->next;
            delete cell;
            cell = next;
        }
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
