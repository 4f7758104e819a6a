// The bindings of behaviour variables to the resource ports that carry their values.
#ifndef PLG_DFGVARTABLE_H
#define PLG_DFGVARTABLE_H

#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/String.h"
#include "generator/datapath/DFGSource.h"

#include <memory>

namespace Plg {

// One variable: the resource output that carries it, the operand sources of an operator
// (empty for a function output) and the stage in which the value is available.
struct DFGVarBinding {
    DFGResource *resource = nullptr;
    HDLPort *port = nullptr;
    List<DFGSource> operands;
    int stage = 0;

    bool operator==(const DFGVarBinding &o) const {
        return resource == o.resource && port == o.port && operands == o.operands &&
               stage == o.stage;
    }
};

// Variable name -> binding, in binding order.
class DFGVarTable : public Map<String, DFGVarBinding> {};

// The bindings of one instruction: its global wires and, per stage (1-based), the wires
// local to that stage. Copies are deep.
class DFGVarTableCollection {
public:
    explicit DFGVarTableCollection(int stageCount = 0);
    DFGVarTableCollection(const DFGVarTableCollection &other);
    DFGVarTableCollection &operator=(const DFGVarTableCollection &other);
    ~DFGVarTableCollection();

    int stageCount() const { return stageCount_; }
    DFGVarTable &global() { return global_; }
    const DFGVarTable &global() const { return global_; }

    // Stage table k for reading (InternalError line 51 outside 1..stageCount).
    const DFGVarTable &stageTable(int k) const;
    // Stage table k for inserting (InternalError line 71 outside 1..stageCount).
    DFGVarTable &stageTable(int k);

    // The binding in stage table k, else in the global table, else null. The stage number
    // is tested first: k outside 1..stageCount is InternalError line 94 for any name.
    DFGVarBinding *findVariable(const String &name, int k);

    // Destroys the stage tables, last first, and leaves no array.
    void releaseStageTables();
    // A fresh array of the source's count holding copies of its stage tables.
    void copyStageTables(const DFGVarTableCollection &source);

private:
    DFGVarTable global_;
    std::unique_ptr<DFGVarTable[]> stages_;
    int stageCount_ = 0;
};

} // namespace Plg

#endif
