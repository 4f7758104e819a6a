// The tree of a design file: one cell per named item, its list of items below it (child)
// and the rest of the list it stands in (next).
#ifndef ORVANE_DESIGNTOOLS_DESIGNCELL_H
#define ORVANE_DESIGNTOOLS_DESIGNCELL_H

#include <optional>
#include <string>

namespace dt {

struct rw_cell {
    std::string name; // as written: a quoted name keeps its quotes
    int uitype = 0;   // the option's values; 0, 0, none without option
    int uiactive = 0;
    std::optional<std::string> uititle;
    int line = 0;             // where the name begins (0 for a cell made outside the reader)
    rw_cell *next = nullptr;  // owned: the rest of the list
    rw_cell *child = nullptr; // owned: the item's own list
};

// A new empty cell; the caller owns it (free with rw_free_tree).
rw_cell *rw_mkcell();

// Reverses a sibling list in place; returns its new first cell.
rw_cell *rw_reverse(rw_cell *list);

// Frees the cell, its child list and the rest of its sibling list. Neither long lists nor deep
// nesting use the call stack, and nothing is allocated, so that a destructor may call it when
// memory has run out. -1 for null, else 0.
int rw_free_tree(rw_cell *cell);

// Owns one tree for the length of a run.
class DesignTree {
public:
    DesignTree() = default;
    explicit DesignTree(rw_cell *root) : root_(root) {}
    DesignTree(const DesignTree &) = delete;
    DesignTree &operator=(const DesignTree &) = delete;
    DesignTree(DesignTree &&other) noexcept : root_(other.root_) { other.root_ = nullptr; }
    DesignTree &operator=(DesignTree &&other) noexcept;
    ~DesignTree() { rw_free_tree(root_); }
    const rw_cell *root() const { return root_; }
    rw_cell *root() { return root_; }

private:
    rw_cell *root_ = nullptr;
};

} // namespace dt

#endif
