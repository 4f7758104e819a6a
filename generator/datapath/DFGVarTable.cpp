/*
 * Keeps one instruction's variable bindings in a global table and an array of per-stage tables,
 * and looks names up across both. Stage k is element k - 1, and stageCount_ is the array's length,
 * or 0 when there is no array, so the range tests also keep a missing array from being indexed.
 * Copying builds a new array through makeTables, moves it in and sets the count to match.
 */
#include "generator/datapath/DFGVarTable.h"

#include "generator/core/RunTimeError.h"

#include <new>

namespace Plg {

namespace {
const char *const kUnit = "Plg_DFGVarTableCollection";

std::unique_ptr<DFGVarTable[]> makeTables(int count) {
    if (count <= 0)
        return nullptr;
    // The nothrow form yields null when memory runs out, and that null becomes a MemoryError.
    std::unique_ptr<DFGVarTable[]> tables(new (std::nothrow) DFGVarTable[count]);
    if (!tables)
        throw MemoryError();
    return tables;
}
} // namespace

DFGVarTableCollection::DFGVarTableCollection(int stageCount)
    : stages_(makeTables(stageCount)), stageCount_(stageCount > 0 ? stageCount : 0) {}

DFGVarTableCollection::DFGVarTableCollection(const DFGVarTableCollection &other)
    : global_(other.global_) {
    copyStageTables(other);
}

DFGVarTableCollection &DFGVarTableCollection::operator=(const DFGVarTableCollection &other) {
    if (this == &other)
        return *this;
    global_ = other.global_;
    releaseStageTables();
    copyStageTables(other);
    return *this;
}

DFGVarTableCollection::~DFGVarTableCollection() { releaseStageTables(); }

const DFGVarTable &DFGVarTableCollection::stageTable(int k) const {
    if (k < 1 || k > stageCount_)
        throw InternalError(kUnit, 51);
    return stages_[k - 1];
}

DFGVarTable &DFGVarTableCollection::stageTable(int k) {
    if (k < 1 || k > stageCount_)
        throw InternalError(kUnit, 71);
    return stages_[k - 1];
}

DFGVarBinding *DFGVarTableCollection::findVariable(const String &name, int k) {
    if (k < 1 || k > stageCount_)
        throw InternalError(kUnit, 94);
    // A stage-local name hides a global one: with x in stage table 2 and in the global table only,
    // k = 2 gives the local x and k = 1 the global one.
    auto local = stages_[k - 1].find(name);
    if (!local.atEnd())
        return local.value();
    auto global = global_.find(name);
    if (!global.atEnd())
        return global.value();
    return nullptr;
}

void DFGVarTableCollection::releaseStageTables() {
    if (!stages_)
        return;
    for (int k = stageCount_; k >= 1; --k)
        stages_[k - 1].clear();
    stages_.reset();
    stageCount_ = 0;
}

void DFGVarTableCollection::copyStageTables(const DFGVarTableCollection &source) {
    std::unique_ptr<DFGVarTable[]> tables = makeTables(source.stageCount_);
    for (int k = 0; k < source.stageCount_; ++k)
        tables[k] = source.stages_[k];
    stages_ = std::move(tables);
    stageCount_ = source.stageCount_;
}

} // namespace Plg
