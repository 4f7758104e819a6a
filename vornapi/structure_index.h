// The models of a structure-file text, indexed by name, and the one index a process keeps: the
// structure file is parsed once while its text stays the same, so that a lookup costs what its
// answer costs instead of the database's size.
#ifndef VORNAPI_STRUCTURE_INDEX_H
#define VORNAPI_STRUCTURE_INDEX_H

#include "vornapi/finfo_table.h"
#include "vornapi/node_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vornapi {

// Answers as the walks of model_search.h answer on the same text. Built only from a text whose
// every library, class and model reads without broken tags; the index keeps its own copy of
// the text, and its model names point into that copy.
class StructureIndex {
public:
    // The index of text; nullptr when a tag of the walk is broken (the walk then gives 34).
    static std::unique_ptr<StructureIndex> build(TextRange text);

    StructureIndex(const StructureIndex &) = delete;
    StructureIndex &operator=(const StructureIndex &) = delete;

    bool holds(TextRange text) const;
    // As modelPathList: one path per class that lists modelName, in file order. The first
    // lookup looks through the models; the table of names is made for the second, so that a
    // process asking for one model pays no more than the walk.
    int modelPaths(std::string_view modelName, bool shortForm, NodeList *paths);
    // As modelList: every model as library/class/model, in file order.
    int models(NodeList *paths) const;

private:
    explicit StructureIndex(TextRange text);
    int walk();
    void makeNameTable();
    // The names' slot of the table for name: the slot that holds it, or the empty one where it
    // would go.
    size_t slotOf(std::string_view name) const;

    struct Model {
        uint32_t cls;
        std::string_view name; // points into text_
    };
    // A class that lists a name (by its first model there), and the next such class.
    struct Holder {
        uint32_t model;
        uint32_t next;
    };
    static constexpr uint32_t kNone = UINT32_MAX;

    std::string text_;
    std::vector<std::string> classPrefixes_; // "library/class/" of each class in file order
    std::vector<Model> models_;              // in file order
    bool looked_ = false;                    // a lookup was answered without the table
    // Open addressing over the distinct names: each slot holds the first and the last holder
    // of one name, or kNone; the holders of a name are chained in file order.
    std::vector<uint32_t> firstHolder_;
    std::vector<uint32_t> lastHolder_;
    std::vector<Holder> holders_;
};

// The index of the structure-file text just read: the one kept from an earlier call when the
// text is byte for byte the same, else a new one that is kept in its place. nullptr when the
// text's tags are broken.
StructureIndex *structureIndexOf(TextRange text);

} // namespace vornapi

#endif
