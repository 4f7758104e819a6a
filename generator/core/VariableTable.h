// The wires of instructions and interrupt routines, and the function executions of a stage.
#ifndef PLG_VARIABLETABLE_H
#define PLG_VARIABLETABLE_H

#include "generator/core/Expression.h"
#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/String.h"
#include "generator/core/Type.h"

#include <memory>

namespace Plg {

// The number of stage slots of an instruction's tables.
constexpr int kDefaultStageCount = 20;

// A wire: its type, the expression assigned to it (owned) and the stage that assigns it.
class VariableInfo {
public:
    VariableInfo() = default;
    explicit VariableInfo(const Type &type) : type_(type) {}
    VariableInfo(const VariableInfo &other);
    VariableInfo &operator=(const VariableInfo &other);

    const Type &type() const { return type_; }
    void setType(const Type &type) { type_ = type; }
    const ExpBase *definition() const { return definition_.get(); }
    // Takes ownership; a null argument is ignored, otherwise the old expression is deleted.
    void setDefinition(ExpBase *definition);
    // The stage whose statement assigns the wire; 0 while none does.
    int assignedStage() const { return assignedStage_; }
    void setAssignedStage(int stage) { assignedStage_ = stage; }

private:
    Type type_;
    std::unique_ptr<ExpBase> definition_;
    int assignedStage_ = 0;
};

using VariableTable = Map<String, VariableInfo>;

// An instruction's wires: the global ones and one table per stage (1-based).
class InstrVariableTable {
public:
    explicit InstrVariableTable(int stageCount = kDefaultStageCount);
    InstrVariableTable(const InstrVariableTable &other);
    InstrVariableTable &operator=(const InstrVariableTable &other);

    int stageCount() const { return stageCount_; }
    // Stage table k, null outside 1..stageCount.
    VariableTable *stageTable(int k);
    const VariableTable *stageTable(int k) const;
    VariableTable &globalTable() { return global_; }
    const VariableTable &globalTable() const { return global_; }
    // Copies `table` into slot k; nothing outside 1..stageCount.
    void setStageTable(int k, const VariableTable &table);
    void setGlobalTable(const VariableTable &table) { global_ = table; }
    // The wire in stage table k when that table holds it, else the global one, else null.
    VariableInfo *find(const String &name, int k);

private:
    int stageCount_;
    VariableTable global_;
    std::unique_ptr<VariableTable[]> stages_;
};

// One execution RES.FUNC(args) in a stage; condition empty when unconditional.
struct FuncExecInfo {
    String resource;
    String function;
    List<String> arguments;
    String condition;

    bool operator==(const FuncExecInfo &other) const {
        return resource == other.resource && function == other.function &&
               arguments == other.arguments && condition == other.condition;
    }
};

using FuncExecList = List<FuncExecInfo>;

// The function executions of each stage (1-based).
class StageFuncExecTable {
public:
    explicit StageFuncExecTable(int count = kDefaultStageCount);
    StageFuncExecTable(const StageFuncExecTable &other);
    StageFuncExecTable &operator=(const StageFuncExecTable &other);

    int count() const { return count_; }
    // The list of stage k, null outside 1..count.
    FuncExecList *get(int k);
    const FuncExecList *get(int k) const;
    // Copies `list` into stage k; nothing outside 1..count.
    void set(int k, const FuncExecList &list);

private:
    int count_;
    std::unique_ptr<FuncExecList[]> lists_;
};

} // namespace Plg

#endif
