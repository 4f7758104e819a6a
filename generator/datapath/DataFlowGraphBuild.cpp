// The build of the data-flow graph: one resource per described resource, one operator per
// behaviour expression, and the edges between them, the controller and the routines.
#include "generator/controller/ControllerComponent.h"
#include "generator/core/RunTimeError.h"
#include "generator/datapath/DFGControllerResource.h"
#include "generator/datapath/DFGEdge.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DFGOperatorResources.h"
#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/DFGVarTable.h"
#include "generator/datapath/DataFlowGraph.h"
#include "generator/datapath/VarinfoRecord.h"

namespace Plg {

namespace {

const char *const kUnit = "Plg_DataFlowGraph";

template <class T> void append(List<T> &list, const T &element) {
    if (!list.pushBack(element))
        throw MemoryError();
}

// Walks k nodes from the front without testing for the end, so k must be below the list's size;
// the callers run checkCount first. The reference points into the list and is good only as long as
// its node.
const DFGSource &operand(const List<DFGSource> &operands, int k) {
    auto it = operands.begin();
    for (int i = 0; i < k; ++i)
        it.next();
    return *it.get();
}

void checkCount(const List<DFGSource> &operands, int expected, int line) {
    if (operands.size() != expected)
        throw InternalError(kUnit, line);
}

// Line numbers of the instruction and the routine binder, by expression kind.
struct BinderLines {
    int noDefinition, andOp, orOp, notOp, equal, notEqual, funcResource, bitSelect, partSelect,
        literal, variableRef, variableUnbound, alternative;
};
// Filled by position, so the numbers must keep the field order of BinderLines: the seventh, 1801,
// lands in funcResource and the last, 2111, in alternative. A number in the wrong place would
// still compile and only misreport the error.
const BinderLines kInstrLines{1320, 1435, 1508, 1569, 1628, 1689, 1801,
                              1862, 1923, 1971, 2021, 2042, 2111};
const BinderLines kXcptLines{2241, 2299, 2330, 2360, 2389, 2420, 2472,
                             2508, 2539, 2571, 2595, 2614, 2625};

// Makes or finds the operator of an expression of the kinds that instructions and routines
// share. The result's port is null when the kind is not one of them.
struct MadeOperator {
    DFGResource *resource = nullptr;
    HDLPort *port = nullptr;
};

// Tries the expression kinds in turn, checks the operand count and asks the factory for the
// operator in stage s. A concatenation takes its operands as they come, without a count check. The
// list is passed by reference because the alternative reorders it and the caller then records the
// new order. Kinds that the binders handle themselves, such as function executions and variable
// references, would fall through with a null port.
MadeOperator makeSharedOperator(const ExpBase &d, List<DFGSource> &o, int s,
                                const BinderLines &lines) {
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    MadeOperator made;
    auto set = [&made](DFGOperatorResource *r) {
        made.resource = r;
        made.port = r->output();
    };
    if (dynamic_cast<const ExpBitAnd *>(&d)) {
        checkCount(o, 2, lines.andOp);
        set(factory.createAndResource(operand(o, 0), operand(o, 1), s));
    } else if (dynamic_cast<const ExpBitOr *>(&d)) {
        checkCount(o, 2, lines.orOp);
        set(factory.createOrResource(operand(o, 0), operand(o, 1), s));
    } else if (dynamic_cast<const ExpBitNot *>(&d)) {
        checkCount(o, 1, lines.notOp);
        set(factory.createNotResource(operand(o, 0), s));
    } else if (auto *eq = dynamic_cast<const ExpCmpEqual *>(&d)) {
        checkCount(o, 1, lines.equal);
        set(factory.createCmpEqualResource(operand(o, 0), eq->literal(), s));
    } else if (auto *ne = dynamic_cast<const ExpCmpNotEqual *>(&d)) {
        checkCount(o, 1, lines.notEqual);
        set(factory.createCmpNotEqualResource(operand(o, 0), ne->literal(), s));
    } else if (dynamic_cast<const ExpConcat *>(&d)) {
        set(factory.createConcatResource(o, s));
    } else if (auto *bit = dynamic_cast<const ExpBitSelect *>(&d)) {
        checkCount(o, 1, lines.bitSelect);
        set(factory.createBitSelectResource(operand(o, 0), bit->index(), s));
    } else if (auto *part = dynamic_cast<const ExpPartSelect *>(&d)) {
        checkCount(o, 1, lines.partSelect);
        set(factory.createPartSelectResource(operand(o, 0), Range(part->upper(), part->lower()),
                                             s));
    } else if (auto *lit = dynamic_cast<const ExpBinLiteral *>(&d)) {
        // A literal depends on no variable, so its list must be empty, and its operator is
        // requested without a stage.
        checkCount(o, 0, lines.literal);
        set(factory.createLiteralResource(lit->literal()));
    } else if (dynamic_cast<const ExpAlternative *>(&d)) {
        checkCount(o, 3, lines.alternative);
        // Copied out because operand() returns references into the list, which is cleared below.
        const DFGSource condition = operand(o, 0);
        const DFGSource thenValue = operand(o, 1);
        const DFGSource elseValue = operand(o, 2);
        DFGAltSelectResource *alt =
            factory.createAltSelectResource(condition, elseValue, thenValue, s);
        made.resource = alt;
        made.port = alt->outputPort();
        // The expression gives condition, then, else, but the operator takes condition, else,
        // then. The list is rebuilt so that the operands recorded with the binding follow the
        // operator's order: (c, a, b) becomes (c, b, a).
        o.clear();
        append(o, condition);
        append(o, elseValue);
        append(o, thenValue);
    }
    return made;
}

} // namespace

// The order of the steps matters. The database resources come first because binding a function
// output looks them up by name, and all statements are bound before a connect step reads the
// tables. The controller is made from the filled tables, and the last two steps come after it
// because they need controller_.
void DataFlowGraph::build(const Map<int, String> &parameters, const StageInfoTable &stages,
                          const ResourceMap &resources, const InstrMap &instructions,
                          const InterruptBehaviorMap &interruptBehaviours,
                          const InterruptMap &interrupts) {
    resourceTable_ = &resources;
    Map<String, DFGVarTableCollection> instrTables;
    Map<String, DFGVarTable> routineTables;
    createVornResources(resources);
    bindInstrStatements(instructions, instrTables);
    bindXcptStatements(interruptBehaviours, routineTables);
    connectInstrFunctionInputs(instructions, instrTables);
    connectXcptFunctionInputs(interruptBehaviours, routineTables);
    connectInstrResources(instrTables);
    connectXcptResources(routineTables);
    controller_ = DFGObjectFactory::instance().createControllerResource(
        &parameters, &stages, &resources, &instructions, instrTables, &interruptBehaviours,
        routineTables, &interrupts);
    addResource(controller_);
    connectControllerInputs();
    connectSavedPcAndDSOffset(routineTables);
}

void DataFlowGraph::createVornResources(const ResourceMap &table) {
    for (auto it = table.begin(); !it.atEnd(); it.next()) {
        const ResourceInfo &info = *it.value();
        DFGVORNResource *resource = DFGObjectFactory::instance().createVornResource(
            *it.get(), info.ports, info.modelSpec);
        // Joined before build makes its operators, so these resources precede them in the list;
        // binding a function output later does not add them again.
        addResource(resource);
        if (!vornResources_.insert(*it.get(), resource))
            throw MemoryError();
    }
}

void DataFlowGraph::bindInstrStatements(const InstrMap &instructions,
                                        Map<String, DFGVarTableCollection> &tables) {
    // With no instructions there is no first entry to take the stage count from, and nothing to
    // bind.
    if (instructions.size() == 0)
        return;
    // The first instruction's count serves for all of them, both for the new collections and for
    // the stage loop, so the instructions are expected to agree on it.
    const int stageCount = instructions.begin().value()->variables().stageCount();
    for (auto it = instructions.begin(); !it.atEnd(); it.next()) {
        const String &name = *it.get();
        const InstrBehavior &behaviour = *it.value();
        // The temporary ends with this statement, so binding works on the stored collection, which
        // is looked up again; that look-up, not insert's result, reports a missing entry.
        tables.insert(name, DFGVarTableCollection(stageCount));
        auto stored = tables.find(name);
        if (stored.atEnd())
            throw InternalError(kUnit, 1124);
        DFGVarTableCollection &collection = *stored.value();
        const InstrVariableTable &variables = behaviour.variables();
        // Stages 1 to stageCount come first, then the globals with stage 0. Operands are found in
        // any order, because bindInstrExpression binds them on demand, but this order decides the
        // sequence in which operators are requested and joined.
        for (int i = 1; i <= stageCount; ++i) {
            const VariableTable *stage = variables.stageTable(i);
            if (!stage)
                continue;
            for (auto v = stage->begin(); !v.atEnd(); v.next())
                bindInstrExpression(name, behaviour, collection, *v.get(), *v.value(), i);
        }
        const VariableTable &global = variables.globalTable();
        for (auto v = global.begin(); !v.atEnd(); v.next())
            bindInstrExpression(name, behaviour, collection, *v.get(), *v.value(), 0);
    }
}

// A routine has no stages, so it gets one flat table instead of a collection.
void DataFlowGraph::bindXcptStatements(const InterruptBehaviorMap &behaviours,
                                       Map<String, DFGVarTable> &tables) {
    for (auto it = behaviours.begin(); !it.atEnd(); it.next()) {
        const String &name = *it.get();
        tables.insert(name, DFGVarTable());
        auto stored = tables.find(name);
        if (stored.atEnd())
            throw InternalError(kUnit, 1220);
        const InterruptBehavior &behaviour = *it.value();
        for (auto v = behaviour.variables.begin(); !v.atEnd(); v.next())
            bindXcptExpression(name, behaviour, *stored.value(), *v.get(), *v.value());
    }
}

// Binds one variable and, by recursion, the variables its definition uses, operands first. The
// parameter stage picks the table that holds the variable, 0 meaning the global one, while s below
// is the stage in which the value is assigned. A variable is recorded only after its operands, so
// the definitions must not form a cycle.
DataFlowGraph::Binding DataFlowGraph::bindInstrExpression(const String &instruction,
                                                          const InstrBehavior &behaviour,
                                                          DFGVarTableCollection &tables,
                                                          const String &variable,
                                                          const VariableInfo &info, int stage) {
    DFGVarTable &table = stage > 0 ? tables.stageTable(stage) : tables.global();
    // The variable may already have been bound as an operand of an earlier one; returning that
    // binding keeps it from being made and recorded twice.
    auto bound = table.find(variable);
    if (!bound.atEnd())
        return Binding{bound.value()->resource, bound.value()->port};

    const ExpBase *d = info.definition();
    if (!d)
        throw InternalError(kUnit, kInstrLines.noDefinition);
    int s = info.assignedStage();
    const InstrVariableTable &variables = behaviour.variables();

    List<String> names;
    d->variables(names);
    List<DFGSource> o;
    // Each operand is sought in the table of stage s, then in the global one, and u remembers
    // which. For a global y assigned in stage 2 as a & b, with a local to stage 2 and b global, a
    // is bound with u = 2 and b with u = 0.
    for (auto n = names.begin(); !n.atEnd(); n.next()) {
        const VariableInfo *operandInfo = nullptr;
        int u = s;
        if (const VariableTable *st = variables.stageTable(s)) {
            auto found = st->find(*n.get());
            if (!found.atEnd())
                operandInfo = found.value();
        }
        if (!operandInfo) {
            auto found = variables.globalTable().find(*n.get());
            if (found.atEnd())
                throw InternalError(kUnit, 3440);
            operandInfo = found.value();
            u = 0;
        }
        bindInstrExpression(instruction, behaviour, tables, *n.get(), *operandInfo, u);
        const DFGVarTable &operandTable = u > 0 ? tables.stageTable(u) : tables.global();
        auto operandBinding = operandTable.find(*n.get());
        if (operandBinding.atEnd())
            throw InternalError(kUnit, 1361);
        // The source takes the stage stored in the binding, not u: for a global operand u = 0 only
        // chooses the table, while its value is available in the stage recorded when it was bound.
        const DFGVarBinding &b = *operandBinding.value();
        append(o, DFGSource(b.resource, b.port, b.stage));
    }

    DFGResource *r = nullptr;
    HDLPort *p = nullptr;
    bool named = true;
    // The output belongs to a database resource that is already joined, so no operator is made and
    // named is turned off. The operands collected above are dropped because
    // connectInstrFunctionInputs wires the function's arguments.
    if (auto *exec = dynamic_cast<const ExpFuncExec *>(d)) {
        const Binding output =
            bindFunctionOutput(instruction, variable, *exec, kInstrLines.funcResource);
        r = output.resource;
        p = output.port;
        o.clear();
        named = false;
    } else if (auto *ref = dynamic_cast<const ExpVariableRef *>(d)) {
        // A plain reference makes no operator: the variable becomes an alias that shares resource
        // and port with the one it names and takes over its operands and stage. If a is bound with
        // stage 2 and b is defined as a, b is recorded with a's port and stage 2.
        checkCount(o, 1, kInstrLines.variableRef);
        r = operand(o, 0).resource;
        p = operand(o, 0).port;
        DFGVarBinding *referenced = nullptr;
        // findVariable raises an InternalError for a stage outside 1..stageCount, so for such an s
        // only the global table is asked.
        if (s >= 1 && s <= tables.stageCount()) {
            referenced = tables.findVariable(ref->name(), s);
        } else {
            auto found = tables.global().find(ref->name());
            if (!found.atEnd())
                referenced = found.value();
        }
        if (!referenced)
            throw InternalError(kUnit, kInstrLines.variableUnbound);
        o = referenced->operands;
        s = referenced->stage;
        named = false;
    } else {
        MadeOperator made = makeSharedOperator(*d, o, s, kInstrLines);
        // A null port means that neither the branches above nor the shared kinds know this
        // definition; it is reported under the same line as a missing definition.
        if (!made.port)
            throw InternalError(kUnit, kInstrLines.noDefinition);
        r = made.resource;
        p = made.port;
    }
    return recordBinding(table, variable, instruction, r, p, o, s, named);
}

// Finds the resource by name, resolves the port through the function's output index and writes the
// varinfo record. Both binders come here only after their test for an existing binding, so a
// variable is written once for its table.
DataFlowGraph::Binding DataFlowGraph::bindFunctionOutput(const String &owner,
                                                         const String &variable,
                                                         const ExpFuncExec &exec, int noResource) {
    DFGResource *resource = vornResource(exec.resource());
    if (!resource)
        throw InternalError(kUnit, noResource);
    HDLPort *port = functionOutputPort(resource, exec.resource(), exec.function(),
                                       exec.outputIndex(), *resourceTable_);
    writeFunctionOutputRecord(owner, variable, exec.resource(), port->name());
    return Binding{resource, port};
}

DataFlowGraph::Binding DataFlowGraph::recordBinding(DFGVarTable &table, const String &variable,
                                                    const String &owner, DFGResource *resource,
                                                    HDLPort *port,
                                                    const List<DFGSource> &operands, int stage,
                                                    bool named) {
    // Function outputs and references arrive with named off, so they do not relabel a resource
    // they merely share. If the factory returns an operator that was used before, the latest
    // variable's names replace the earlier ones and addResource leaves the list as it is.
    if (named) {
        resource->setVariableName(variable);
        resource->setInstructionName(owner);
        addResource(resource);
    }
    DFGVarBinding binding;
    binding.resource = resource;
    binding.port = port;
    binding.operands = operands;
    binding.stage = stage;
    if (!table.insert(variable, binding))
        throw MemoryError();
    return Binding{resource, port};
}

// Follows the scheme of bindInstrExpression with a single table: there is no stage search, and
// sources and bindings carry stage -1 throughout. Operands are again bound before the variable is
// recorded, so these definitions must be free of cycles too.
DataFlowGraph::Binding DataFlowGraph::bindXcptExpression(const String &routine,
                                                         const InterruptBehavior &behaviour,
                                                         DFGVarTable &table,
                                                         const String &variable,
                                                         const VariableInfo &info) {
    auto bound = table.find(variable);
    if (!bound.atEnd())
        return Binding{bound.value()->resource, bound.value()->port};

    const ExpBase *d = info.definition();
    if (!d)
        throw InternalError(kUnit, kXcptLines.noDefinition);
    const int s = -1;

    List<String> names;
    d->variables(names);
    List<DFGSource> o;
    for (auto n = names.begin(); !n.atEnd(); n.next()) {
        auto found = behaviour.variables.find(*n.get());
        if (found.atEnd())
            throw InternalError(kUnit, 3470);
        Binding b = bindXcptExpression(routine, behaviour, table, *n.get(), *found.value());
        append(o, DFGSource(b.resource, b.port, s));
    }

    DFGObjectFactory &factory = DFGObjectFactory::instance();
    DFGResource *r = nullptr;
    HDLPort *p = nullptr;
    bool named = true;
    if (auto *exec = dynamic_cast<const ExpFuncExec *>(d)) {
        const Binding output =
            bindFunctionOutput(routine, variable, *exec, kXcptLines.funcResource);
        r = output.resource;
        p = output.port;
        o.clear();
        named = false;
    } else if (auto *ref = dynamic_cast<const ExpVariableRef *>(d)) {
        checkCount(o, 1, kXcptLines.variableRef);
        r = operand(o, 0).resource;
        p = operand(o, 0).port;
        auto referenced = table.find(ref->name());
        if (referenced.atEnd())
            throw InternalError(kUnit, kXcptLines.variableUnbound);
        o = referenced.value()->operands;
        named = false;
    } else if (dynamic_cast<const ExpSavedPc *>(d)) {
        // The carrier takes no operands. Its input stays unconnected for now, because the
        // controller that drives it is made only after the binding; connectSavedPcAndDSOffset
        // joins the two at the end of build. The DS offset below works the same way.
        checkCount(o, 0, 2665);
        DFGSavedPcResource *carrier = factory.createSavedPcResource(d->type(), s);
        r = carrier;
        p = carrier->output();
    } else if (dynamic_cast<const ExpDSOffset *>(d)) {
        checkCount(o, 0, 2690);
        DFGDSOffsetResource *carrier = factory.createDSOffsetResource(d->type(), s);
        r = carrier;
        p = carrier->output();
    } else {
        MadeOperator made = makeSharedOperator(*d, o, s, kXcptLines);
        if (!made.port)
            throw InternalError(kUnit, kXcptLines.noDefinition);
        r = made.resource;
        p = made.port;
    }
    return recordBinding(table, variable, routine, r, p, o, s, named);
}

namespace {

// Works in two steps: the index picks a name from the function's input or output list, and the
// name picks the port of the resource. With outputs (lo, hi), index 1 gives the port named hi,
// while index 2 runs off the list and raises noPort. The same line reports a negative index and a
// name that no port bears.
HDLPort *functionPort(DFGResource *resource, const String &resourceName, const String &function,
                      int index, const ResourceMap &table, bool output, int noResource,
                      int noFunction, int noPort) {
    auto info = table.find(resourceName);
    if (info.atEnd())
        throw InternalError(kUnit, noResource);
    auto fn = info.value()->functions.find(function);
    if (fn.atEnd())
        throw InternalError(kUnit, noFunction);
    const List<String> &names = output ? fn.value()->outputs() : fn.value()->inputs();
    auto name = names.begin();
    for (int i = 0; i < index && !name.atEnd(); ++i)
        name.next();
    if (index < 0 || name.atEnd())
        throw InternalError(kUnit, noPort);
    const List<HDLPort *> ports = resource->ports();
    for (auto p = ports.begin(); !p.atEnd(); p.next())
        if ((*p.get())->name() == *name.get())
            return *p.get();
    throw InternalError(kUnit, noPort);
}

} // namespace

HDLPort *DataFlowGraph::functionInputPort(DFGResource *resource, const String &resourceName,
                                          const String &function, int index,
                                          const ResourceMap &table) {
    // The flag false selects the inputs; the numbers are the error lines for an unknown resource,
    // an unknown function and a missing port.
    return functionPort(resource, resourceName, function, index, table, false, 3571, 3579, 3613);
}

HDLPort *DataFlowGraph::functionOutputPort(DFGResource *resource, const String &resourceName,
                                           const String &function, int index,
                                           const ResourceMap &table) {
    return functionPort(resource, resourceName, function, index, table, true, 3500, 3508, 3542);
}

// Turns each argument of a function execution into an edge from the argument's bound port to the
// matching function input. An argument available in stage 1 and used by a call in stage 3 gives an
// edge from stage 1 to stage 3. An execution without arguments adds no edge here, though its
// condition is still looked up.
void DataFlowGraph::connectInstrFunctionInputs(const InstrMap &instructions,
                                               Map<String, DFGVarTableCollection> &tables) {
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    for (auto it = instructions.begin(); !it.atEnd(); it.next()) {
        const String &name = *it.get();
        auto collection = tables.find(name);
        if (collection.atEnd())
            throw InternalError(kUnit, 2769);
        DFGVarTableCollection &g = *collection.value();
        const StageFuncExecTable &execs = it.value()->funcExecs();
        for (int i = 1; i <= execs.count(); ++i) {
            const FuncExecList *list = execs.get(i);
            if (!list)
                throw InternalError(kUnit, 2786);
            for (auto e = list->begin(); !e.atEnd(); e.next()) {
                const FuncExecInfo &exec = *e.get();
                DFGVORNResource *r = vornResource(exec.resource);
                if (!r)
                    throw InternalError(kUnit, 2808);
                // The condition is resolved once per execution and handed to the edge of each
                // argument; an unconditional execution passes null instead.
                bool conditional = !(exec.condition == "");
                DFGSource condition;
                if (conditional) {
                    DFGVarBinding *k = g.findVariable(exec.condition, i);
                    if (!k)
                        throw InternalError(kUnit, 2820);
                    condition = DFGSource(k->resource, k->port, k->stage);
                }
                // Runs along with the argument list because functionInputPort wants a 0-based
                // position: the second argument goes to input 1.
                int index = 0;
                for (auto a = exec.arguments.begin(); !a.atEnd(); a.next(), ++index) {
                    HDLPort *p = functionInputPort(r, exec.resource, exec.function, index,
                                                   *resourceTable_);
                    DFGVarBinding *arg = g.findVariable(*a.get(), i);
                    if (!arg)
                        throw InternalError(kUnit, 2849);
                    DFGInstrEdge *edge =
                        factory.createInstrEdge(arg->resource, arg->port, arg->stage, r, p, i);
                    edge->addInstruction(name, conditional ? &condition : nullptr);
                    addEdge(edge);
                }
            }
        }
    }
}

// The routine form of the function wiring: names are looked up in the routine's one table and the
// edges are made without stages. The condition gets stage -1, like the routine bindings.
void DataFlowGraph::connectXcptFunctionInputs(const InterruptBehaviorMap &behaviours,
                                              Map<String, DFGVarTable> &tables) {
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    for (auto it = behaviours.begin(); !it.atEnd(); it.next()) {
        const String &name = *it.get();
        auto found = tables.find(name);
        if (found.atEnd())
            throw InternalError(kUnit, 2927);
        DFGVarTable &table = *found.value();
        for (auto e = it.value()->funcExecs.begin(); !e.atEnd(); e.next()) {
            const FuncExecInfo &exec = *e.get();
            DFGVORNResource *r = vornResource(exec.resource);
            if (!r)
                throw InternalError(kUnit, 2962);
            bool conditional = !(exec.condition == "");
            DFGSource condition;
            if (conditional) {
                auto k = table.find(exec.condition);
                if (k.atEnd())
                    throw InternalError(kUnit, 2974);
                condition = DFGSource(k.value()->resource, k.value()->port, -1);
            }
            int index = 0;
            for (auto a = exec.arguments.begin(); !a.atEnd(); a.next(), ++index) {
                HDLPort *p =
                    functionInputPort(r, exec.resource, exec.function, index, *resourceTable_);
                auto arg = table.find(*a.get());
                if (arg.atEnd())
                    throw InternalError(kUnit, 3004);
                DFGXcptEdge *edge =
                    factory.createXcptEdge(arg.value()->resource, arg.value()->port, r, p);
                edge->addInstruction(name, conditional ? &condition : nullptr);
                addEdge(edge);
            }
        }
    }
}

// Lets each bound resource connect its own operands, stage tables first and globals last. A
// resource bound under two variables, as after a plain reference, is called once for each binding,
// with the same operands and stage.
void DataFlowGraph::connectInstrResources(Map<String, DFGVarTableCollection> &tables) {
    for (auto it = tables.begin(); !it.atEnd(); it.next()) {
        DFGVarTableCollection &g = *it.value();
        auto connect = [&](const DFGVarTable &table) {
            for (auto b = table.begin(); !b.atEnd(); b.next())
                b.value()->resource->connectInstr(*this, *it.get(), b.value()->stage,
                                                  b.value()->operands);
        };
        for (int i = 1; i <= g.stageCount(); ++i)
            connect(static_cast<const DFGVarTableCollection &>(g).stageTable(i));
        connect(g.global());
    }
}

// Walks the routine tables in the same way, but hands over no stage.
void DataFlowGraph::connectXcptResources(Map<String, DFGVarTable> &tables) {
    for (auto it = tables.begin(); !it.atEnd(); it.next())
        for (auto b = it.value()->begin(); !b.atEnd(); b.next())
            b.value()->resource->connectXcpt(*this, *it.get(), b.value()->operands);
}

// The map leads from a controller input port to the source of its value, so each entry gives one
// edge ending at the controller. Both stages come from the controller component, and no
// instruction is entered on these edges here.
void DataFlowGraph::connectControllerInputs() {
    const auto &inputs = controller_->controllerComponent()->controlInputs();
    for (auto it = inputs.begin(); !it.atEnd(); it.next()) {
        const ControlInputSource &source = *it.value();
        addEdge(DFGObjectFactory::instance().createInstrEdge(source.resource, source.port,
                                                             source.sourceStage, controller_,
                                                             *it.get(), source.useStage));
    }
}

// Completes the carriers that bindXcptExpression left without a driver. It searches the routine
// bindings for them and ties input 0 of each to the controller's saved PC or DS offset output,
// entering the routine on the edge. It can run only after the controller has been made.
void DataFlowGraph::connectSavedPcAndDSOffset(Map<String, DFGVarTable> &tables) {
    if (!controller_)
        throw InternalError(kUnit, 3226);
    ControllerComponent *controller = controller_->controllerComponent();
    for (auto it = tables.begin(); !it.atEnd(); it.next()) {
        for (auto b = it.value()->begin(); !b.atEnd(); b.next()) {
            auto *carrier = dynamic_cast<DFGCarrierResource *>(b.value()->resource);
            if (!carrier)
                continue;
            HDLPort *source = nullptr;
            if (dynamic_cast<DFGSavedPcResource *>(carrier)) {
                // The output is required only when a routine binds such a carrier; without one, it
                // is not even asked for.
                source = controller->savedPcOutput();
                if (!source)
                    throw InternalError(kUnit, 3262);
            } else if (dynamic_cast<DFGDSOffsetResource *>(carrier)) {
                source = controller->dsOffsetOutput();
                if (!source)
                    throw InternalError(kUnit, 3284);
            } else {
                continue;
            }
            DFGXcptEdge *edge = DFGObjectFactory::instance().createXcptEdge(
                controller_, source, carrier, carrier->input(0));
            edge->addInstruction(*it.get());
            addEdge(edge);
        }
    }
}

} // namespace Plg
