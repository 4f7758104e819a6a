#include "vornapi/structure_index.h"

#include "vornapi/structure_walk.h"

#include <cstring>
#include <functional>

namespace vornapi {

StructureIndex::StructureIndex(TextRange text)
    : text_(text.begin, static_cast<size_t>(text.end - text.begin)) {}

std::unique_ptr<StructureIndex> StructureIndex::build(TextRange text) {
    std::unique_ptr<StructureIndex> built(new StructureIndex(text));
    if (built->walk() != VORN_OK)
        return nullptr;
    return built;
}

// Walks the own copy of the text as modelList walks it. A walk without broken tags visits every
// model a lookup's walk can meet, and the same ones, so both answer what the index answers.
int StructureIndex::walk() {
    const TextRange own{text_.data(), text_.data() + text_.size()};
    return forEachClass(
        own, [&](const std::string &library, const std::string &cls, const Element &element) {
            const auto at = static_cast<uint32_t>(classPrefixes_.size());
            classPrefixes_.push_back(library + "/" + cls + "/");
            return forEachModel(element, [&](std::string_view model) {
                models_.push_back({at, model});
                return VORN_OK;
            });
        });
}

size_t StructureIndex::slotOf(std::string_view name) const {
    const size_t mask = firstHolder_.size() - 1;
    for (size_t slot = std::hash<std::string_view>{}(name)&mask;; slot = (slot + 1) & mask)
        if (firstHolder_[slot] == kNone || models_[holders_[firstHolder_[slot]].model].name == name)
            return slot;
}

void StructureIndex::makeNameTable() {
    // At most half the slots taken, so that a probe ends soon.
    size_t slots = 2;
    while (slots < 2 * models_.size())
        slots *= 2;
    firstHolder_.assign(slots, kNone);
    lastHolder_.assign(slots, kNone);
    holders_.reserve(models_.size());
    for (uint32_t at = 0; at < models_.size(); ++at) {
        const size_t slot = slotOf(models_[at].name);
        const auto holder = static_cast<uint32_t>(holders_.size());
        if (firstHolder_[slot] == kNone) {
            firstHolder_[slot] = holder;
        } else {
            Holder &last = holders_[lastHolder_[slot]];
            // A class counts once however often it lists the name.
            if (models_[last.model].cls == models_[at].cls)
                continue;
            last.next = holder;
        }
        holders_.push_back({at, kNone});
        lastHolder_[slot] = holder;
    }
}

bool StructureIndex::holds(TextRange text) const {
    const auto size = static_cast<size_t>(text.end - text.begin);
    return size == text_.size() && std::memcmp(text.begin, text_.data(), size) == 0;
}

int StructureIndex::modelPaths(std::string_view modelName, bool shortForm, NodeList *paths) {
    const std::string_view root = shortForm ? "" : "$VORNROOT/";
    std::string path;
    const auto append = [&](uint32_t cls) {
        path.assign(root);
        path += classPrefixes_[cls];
        path += modelName;
        return paths->append(path);
    };
    if (!looked_) {
        looked_ = true;
        uint32_t lastClass = kNone;
        for (const Model &model : models_) {
            if (model.name != modelName || model.cls == lastClass)
                continue;
            lastClass = model.cls;
            if (const int rc = append(model.cls))
                return rc;
        }
        return VORN_OK;
    }
    if (firstHolder_.empty())
        makeNameTable();
    const size_t slot = slotOf(modelName);
    for (uint32_t at = firstHolder_[slot]; at != kNone; at = holders_[at].next)
        if (const int rc = append(models_[holders_[at].model].cls))
            return rc;
    return VORN_OK;
}

int StructureIndex::models(NodeList *paths) const {
    std::string path;
    for (const Model &model : models_) {
        path.assign(classPrefixes_[model.cls]);
        path += model.name;
        if (const int rc = paths->append(path))
            return rc;
    }
    return VORN_OK;
}

StructureIndex *structureIndexOf(TextRange text) {
    // The library's calls are plain functions over the process's one database, made from one
    // thread, with no handle to keep state in: this is the one place that outlives a call. It
    // is checked against the text every call reads, so a change made since, by this process
    // or another, is never answered from it.
    static std::unique_ptr<StructureIndex> kept;
    if (!kept || !kept->holds(text)) {
        std::unique_ptr<StructureIndex> fresh = StructureIndex::build(text);
        if (!fresh)
            return nullptr;
        kept = std::move(fresh);
    }
    return kept.get();
}

} // namespace vornapi
