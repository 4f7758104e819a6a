/*
 * Copying and bounds handling for the per-stage tables of wires and of function executions. Both
 * table classes keep a heap array with one slot per stage, numbered from 1 outside and from 0
 * inside, and their copies are deep: each slot is assigned over and each wire clones its
 * expression. Lookups by stage return null outside the range, and the setters build on them, so a
 * bad stage number is ignored there.
 */
#include "generator/core/VariableTable.h"

#include "generator/core/RunTimeError.h"

#include <new>

namespace Plg {

namespace {

// A count of zero gives a null pointer, so callers must check their range before indexing. The
// non-throwing new turns a failed array allocation into the program's own MemoryError.
template <class T> std::unique_ptr<T[]> makeArray(int count) {
    if (count <= 0)
        return nullptr;
    T *array = new (std::nothrow) T[count];
    if (!array)
        throw MemoryError();
    return std::unique_ptr<T[]>(array);
}

ExpBase *cloneOrNull(const ExpBase *e) { return e ? e->clone() : nullptr; }

} // namespace

VariableInfo::VariableInfo(const VariableInfo &other)
    : type_(other.type_), definition_(cloneOrNull(other.definition_.get())),
      assignedStage_(other.assignedStage_) {}

VariableInfo &VariableInfo::operator=(const VariableInfo &other) {
    if (this != &other) {
        type_ = other.type_;
        definition_.reset(cloneOrNull(other.definition_.get()));
        assignedStage_ = other.assignedStage_;
    }
    return *this;
}

void VariableInfo::setDefinition(ExpBase *definition) {
    if (definition)
        definition_.reset(definition);
}

// stageCount_ is declared before stages_, so the clamped count is ready when makeArray reads it.
InstrVariableTable::InstrVariableTable(int stageCount)
    : stageCount_(stageCount < 0 ? 0 : stageCount), stages_(makeArray<VariableTable>(stageCount_)) {
}

InstrVariableTable::InstrVariableTable(const InstrVariableTable &other)
    : stageCount_(other.stageCount_), global_(other.global_),
      stages_(makeArray<VariableTable>(other.stageCount_)) {
    for (int i = 0; i < stageCount_; ++i)
        stages_[i] = other.stages_[i];
}

InstrVariableTable &InstrVariableTable::operator=(const InstrVariableTable &other) {
    if (this != &other) {
        // The stage array is allocated while the copy is built, so if that fails this object is
        // still unchanged.
        InstrVariableTable copy(other);
        stageCount_ = copy.stageCount_;
        global_ = copy.global_;
        stages_ = std::move(copy.stages_);
    }
    return *this;
}

// With 20 stages, k = 1 gives slot 0 and k = 20 slot 19. With no stages every k is refused, so the
// null array is never indexed.
VariableTable *InstrVariableTable::stageTable(int k) {
    return k < 1 || k > stageCount_ ? nullptr : &stages_[k - 1];
}

const VariableTable *InstrVariableTable::stageTable(int k) const {
    return k < 1 || k > stageCount_ ? nullptr : &stages_[k - 1];
}

void InstrVariableTable::setStageTable(int k, const VariableTable &table) {
    if (VariableTable *slot = stageTable(k))
        *slot = table;
}

VariableInfo *InstrVariableTable::find(const String &name, int k) {
    VariableTable *stage = stageTable(k);
    // A miss in the stage table, or a k without a table, falls through to the global wires.
    if (stage && stage->size() > 0)
        if (VariableInfo *v = stage->find(name).value())
            return v;
    return global_.find(name).value();
}

StageFuncExecTable::StageFuncExecTable(int count)
    : count_(count < 0 ? 0 : count), lists_(makeArray<FuncExecList>(count_)) {}

StageFuncExecTable::StageFuncExecTable(const StageFuncExecTable &other)
    : count_(other.count_), lists_(makeArray<FuncExecList>(other.count_)) {
    for (int i = 0; i < count_; ++i)
        lists_[i] = other.lists_[i];
}

StageFuncExecTable &StageFuncExecTable::operator=(const StageFuncExecTable &other) {
    if (this != &other) {
        StageFuncExecTable copy(other);
        count_ = copy.count_;
        lists_ = std::move(copy.lists_);
    }
    return *this;
}

FuncExecList *StageFuncExecTable::get(int k) {
    return k < 1 || k > count_ ? nullptr : &lists_[k - 1];
}

const FuncExecList *StageFuncExecTable::get(int k) const {
    return k < 1 || k > count_ ? nullptr : &lists_[k - 1];
}

void StageFuncExecTable::set(int k, const FuncExecList &list) {
    if (FuncExecList *slot = get(k))
        *slot = list;
}

} // namespace Plg
