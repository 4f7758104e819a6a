/*
 * Builds the content of one module from a data-flow graph. generate() runs the graph passes in a
 * fixed order and then hands this object to the graph's emission, which fills it with wires,
 * statements and instances. Ports and signals share one name index with lower-case keys, so a new
 * name is checked against both kinds at once. The collected statements become the body after
 * emission, and the sub-components generate last.
 */
#include "generator/datapath/TopLevelComponent.h"

#include "generator/core/GeneratorErrors.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/Set.h"
#include "generator/core/Utility.h"
#include "generator/datapath/DFGResource.h"
#include "generator/datapath/DataFlowGraph.h"
#include "generator/hdl/HDLElementFactory.h"

#include <string>

namespace Plg {

namespace {
const char *const kUnit = "Plg_TopLevelComponent";

String lowerCase(const String &text) {
    String lower(text);
    toLowerCase(lower);
    return lower;
}
} // namespace

TopLevelComponent::TopLevelComponent(const String &name, const List<PortInfo> &externalPorts,
                                     const Map<int, String> *parameters,
                                     const StageInfoTable *stages, const ResourceMap *resources,
                                     const ExternalConnectionMap *connectTo,
                                     const InstrMap *instructions,
                                     const InterruptBehaviorMap *interruptBehaviours,
                                     const InterruptMap *interrupts)
    : AutoGenComponent(name), parameters_(parameters), stages_(stages), resources_(resources),
      connectTo_(connectTo), instructions_(instructions), interruptBehaviours_(interruptBehaviours),
      interrupts_(interrupts) {
    // Ports claim their names before any signal exists, so in a later clash the signal is refused.
    // Two ports such as "Clk" and "clk" already fail here.
    for (auto it = externalPorts.begin(); !it.atEnd(); it.next()) {
        HDLPort *port = makeComponentPort(*it.get());
        NameHolder holder;
        holder.object = port;
        holder.port = port;
        claimName(holder);
        addPort(port);
    }
}

TopLevelComponent::~TopLevelComponent() = default;

bool TopLevelComponent::useInterrupt() const {
    auto entry = parameters_->find(13);
    if (entry.atEnd())
        throw InternalError(kUnit, 272);
    return *entry.value() == "yes";
}

const TopLevelComponent::NameHolder *TopLevelComponent::holderOf(const String &name) const {
    // Relies on value() being null for a missing key, which the callers read as a free name.
    return names_.find(lowerCase(name)).value();
}

// Serves the constructor's ports, hence the fixed word "port" in the message; signals claim their
// names in addNamedSignal().
void TopLevelComponent::claimName(const NameHolder &holder) {
    const String &name = holder.object->name();
    if (const NameHolder *other = holderOf(name))
        refuseName(name, *other, "port");
    if (!names_.insert(lowerCase(name), holder))
        throw MemoryError();
}

void TopLevelComponent::refuseName(const String &name, const NameHolder &holder,
                                   const char *what) const {
    // Both spellings go into the message because the two names may differ in letter case.
    throw generationError(std::string("the generated name `") + name.c_str() + "' of a " + what +
                          " of `" + this->name().c_str() + "' coincides with `" +
                          holder.object->name().c_str() +
                          "' (names that differ only in letter case count as equal); rename a "
                          "resource, port or processor port of the description.");
}

HDLSignal *TopLevelComponent::addNamedSignal(const String &name, const Type &type,
                                             const DFGResource *resource, const HDLPort *port) {
    HDLSignal *signal = HDLNamedObjectFactory::instance()->createSignal(name, type);
    NameHolder holder;
    holder.object = signal;
    holder.signal = signal;
    // Unused and control signals leave both source fields null, which keeps makeWire() from taking
    // them for the wire of a source port.
    holder.sourceResource = resource;
    holder.sourcePort = port;
    // The name is checked and indexed before the signal joins the list, so the list never receives
    // a clashing name.
    if (const NameHolder *other = holderOf(name))
        refuseName(name, *other, resource ? "wire" : "signal");
    if (!names_.insert(lowerCase(name), holder))
        throw MemoryError();
    addSignal(signal);
    return signal;
}

HDLSignal *TopLevelComponent::makeUnusedSignal(HDLPort *p) {
    String name("unused_");
    if (!name.append(zeroFilledDecimal(unusedSignals_, 2)))
        throw MemoryError();
    HDLSignal *signal = addNamedSignal(name, p->type(), nullptr, nullptr);
    // Counts up once the name is claimed: the first signal is "unused_00", the next "unused_01".
    ++unusedSignals_;
    // An input that nothing feeds reads zeros rather than an undriven wire.
    if (p->direction() == DIR_IN) {
        HDLElementFactory *elements = HDLElementFactory::instance();
        // The literal has one '0' per bit, so a port of width 4 is assigned "0000".
        addStatement(elements->createAssignment(
            signal,
            elements->createLiteral(BinLiteral(repeatChar('0', p->type().width()), p->type()))));
    }
    return signal;
}

HDLSignal *TopLevelComponent::makeWire(const String &name, const Type &type,
                                       const DFGResource *resource, const HDLPort *port) {
    // A repeated request must match in resource, port and exact spelling to get the existing wire
    // back. The same source asking for "Data" after "data" is refused. The type is not compared;
    // the first request decides it.
    if (const NameHolder *holder = holderOf(name)) {
        // Every edge that leaves one port shares that port's wire.
        if (holder->signal && holder->sourceResource == resource && holder->sourcePort == port &&
            holder->signal->name() == name)
            return holder->signal;
        refuseName(name, *holder, "wire");
    }
    return addNamedSignal(name, type, resource, port);
}

HDLSignal *TopLevelComponent::makeControlSignal(const ResrcPortPair &key, const Type &type) {
    String name(key.resource());
    if (!name.append("_") || !name.append(key.port()))
        throw MemoryError();
    toLowerCase(name);
    // The look-up goes by the pair, not by the name. Asking again for ("ALU", "Mode") returns the
    // signal "alu_mode" made before, while ("a_b", "c") and ("a", "b_c") both yield "a_b_c", and
    // the second of them is refused by addNamedSignal().
    if (!findControlSignal(key)) {
        HDLSignal *signal = addNamedSignal(name, type, nullptr, nullptr);
        if (!controlSignals_.insert(key, ControlSignalEntry{signal, false}))
            throw MemoryError();
        return signal;
    }
    return findControlSignal(key)->signal;
}

HDLSignal *TopLevelComponent::findSignal(const String &name) const {
    const NameHolder *holder = holderOf(name);
    // The index ignores letter case, so the spelling is compared again here: "CLK" does not find a
    // signal "clk". A name held by a port gives null as well.
    if (!holder || !holder->signal || !(holder->signal->name() == name))
        return nullptr;
    return holder->signal;
}

HDLPort *TopLevelComponent::findPort(const String &name) const {
    const NameHolder *holder = holderOf(name);
    if (!holder || !holder->port || !(holder->port->name() == name))
        return nullptr;
    return holder->port;
}

ControlSignalEntry *TopLevelComponent::findControlSignal(const ResrcPortPair &key) {
    // The pointer leads into the map itself, so a caller can set the driven flag through it.
    return controlSignals_.find(key).value();
}

void TopLevelComponent::addStatement(HDLStatement *statement) {
    if (!statements_.pushBack(statement))
        throw MemoryError();
}

void TopLevelComponent::addInstance(const ComponentInstance &instance) {
    AutoGenComponent::addInstance(instance);
    // The index stores the address of the element inside the instance list, so the list must not
    // move its elements as it grows. The base class appends first, which makes last() the new
    // instance. A later instance of the same name is still listed but leaves the index as it is.
    if (instanceIndex_.find(instance.name).atEnd() &&
        !instanceIndex_.insert(instance.name, instances().last().get()))
        throw MemoryError();
}

const ComponentInstance *TopLevelComponent::findInstance(const String &name) const {
    auto entry = instanceIndex_.find(name);
    return entry.atEnd() ? nullptr : *entry.value();
}

void TopLevelComponent::generate() {
    DataFlowGraph graph;

    int decodeStage = 0;
    // Stages count from 1, which leaves 0 free to mean that none was found. With the decode
    // attribute on stages 2 and 3, the loop stops at 2.
    for (int i = 1; i <= stages_->count(); ++i) {
        const StageInfo *stage = stages_->get(i);
        if (stage && stage->attributes.has(STAGE_DECODE)) {
            decodeStage = i;
            break;
        }
    }
    if (decodeStage == 0)
        throw InternalError(kUnit, 71);

    graph.build(*parameters_, *stages_, *resources_, *instructions_, *interruptBehaviours_,
                *interrupts_);
    graph.mergeDuplicateEdges();
    // Taken after duplicate edges are merged but before selectors and pipeline registers go in, so
    // the summary shows the path without those inserted elements.
    structureSummary_ = graph.structureSummary();
    graph.checkPreDecodeBehaviour(decodeStage, *instructions_);
    graph.insertInputSelectors();
    graph.insertPipelineRegisters();
    if (useInterrupt())
        graph.mergeInterruptEdges();
    graph.emitHdl(*this);

    // Has to follow emitHdl(), which gets this component to add its statements to.
    setBody(HDLElementFactory::instance()->createStatementList(statements_));
    // The controller thus generates after every pass has made its requests.
    generateSubComponents();
}

void TopLevelComponent::generateSubComponents() {
    Set<Component *> generated;
    for (auto it = instances().begin(); !it.atEnd(); it.next()) {
        Component *component = it.get()->component;
        // Identity is the pointer: two instances sharing one component generate it once, while two
        // separate components of equal name both generate.
        if (!generated.find(component).atEnd())
            continue;
        component->generate();
        if (!generated.insert(component))
            throw MemoryError();
    }
}

} // namespace Plg
