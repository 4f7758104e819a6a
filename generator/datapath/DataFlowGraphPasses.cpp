// The rewriting passes of the data-flow graph and its emission into the top level.
#include "generator/core/GeneratorErrors.h"
#include "generator/core/PortInfo.h"
#include "generator/core/RunTimeError.h"
#include "generator/datapath/ControllerDataPathLinks.h"
#include "generator/datapath/DFGControllerResource.h"
#include "generator/datapath/DFGEdgeSet.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/DataFlowGraph.h"
#include "generator/datapath/StructureWriter.h"
#include "generator/datapath/TopLevelComponent.h"
#include "generator/hdl/HDLElementFactory.h"
#include "generator/hdl/SelectorComponent.h"

#include <string>

namespace Plg {

namespace {

// Calls visit(resource, port, a copy of the port's edges) for each port of each resource of
// the list, in order, that has edges and the given direction (any when direction < 0). The
// copy lets the visitor re-target edges of the port while it works.
template <class Visit>
void forEachPortWithEdges(const List<DFGResource *> &resources, int direction, Visit visit) {
    for (auto r = resources.begin(); !r.atEnd(); r.next()) {
        DFGResource *resource = *r.get();
        // The port list is copied, so this walk does not depend on the resource's own list while a
        // visitor works. The resource list is not copied, so passes that create resources queue
        // them and join them after the walk.
        const List<HDLPort *> ports = resource->ports();
        for (auto p = ports.begin(); !p.atEnd(); p.next()) {
            HDLPort *port = *p.get();
            if (direction >= 0 && port->direction() != direction)
                continue;
            auto entry = resource->portEdges().find(port);
            if (entry.atEnd())
                continue;
            const List<DFGEdge *> edges = *entry.value();
            visit(resource, port, edges);
        }
    }
}

} // namespace

void DataFlowGraph::mergeDuplicateEdges() {
    // Direction -1 takes inputs and outputs alike. Instruction edges and DFGXcptEdge edges go into
    // separate sets, so duplicates are merged only within one kind.
    forEachPortWithEdges(resources_, -1,
                         [this](DFGResource *, HDLPort *, const List<DFGEdge *> &edges) {
                             DFGInstrEdgeSet instr(*this);
                             DFGXcptEdgeSet xcpt(*this);
                             instr.gather(edges);
                             xcpt.gather(edges);
                             instr.mergeDuplicates();
                             xcpt.mergeDuplicates();
                         });
    // Taken after the merge, so the text describes the merged edges. It is a plain string and does
    // not follow later changes to the graph.
    structureSummary_ = StructureWriter(resources_, edges_, *this).text();
}

// Before decoding, the hardware cannot tell instructions apart, so an edge used earlier than
// decodeStage has to carry all of them. The test compares counts: with 4 instructions and
// decodeStage 2, an edge used in stage 1 by 3 of them fails, while the same edge used in stage 2
// passes. The first offending edge ends the check.
void DataFlowGraph::checkPreDecodeBehaviour(int decodeStage, const InstrMap &instructions) {
    const int n = instructions.size();
    forEachPortWithEdges(
        resources_, -1, [&](DFGResource *, HDLPort *, const List<DFGEdge *> &edges) {
            DFGInstrEdgeSet set(*this);
            set.gather(edges);
            for (DFGInstrEdge *edge : set.edges()) {
                if (edge->useStage() >= decodeStage || edge->instructions().size() == n)
                    continue;
                // A description error: the user sees these lines and nothing else.
                std::string text = "pilgo: error: behavior before decode stage must not differ "
                                   "from each of all instructions.\n"
                                   "error stage: " +
                                   std::to_string(edge->useStage()) + ", ";
                int written = 0;
                for (auto it = instructions.begin(); !it.atEnd(); it.next()) {
                    if (!edge->instructions().find(*it.get()).atEnd())
                        continue;
                    text += written == 0 ? "error instruction(s): " : ", ";
                    text += it.get()->c_str();
                    ++written;
                }
                // Missing plus carried must give the total. With 4 instructions, an edge carrying
                // 3 of which one is not in the map lists 2 as missing, and 2 + 3 is not 4, so the
                // message also reports an internal mismatch.
                if (written + edge->instructions().size() != n)
                    text += "\npilgo: error: system error.";
                throw reportedError(text);
            }
        });
}

void DataFlowGraph::insertInputSelectors() {
    forEachPortWithEdges(
        resources_, DIR_IN,
        [this](DFGResource *resource, HDLPort *port, const List<DFGEdge *> &edges) {
            DFGInstrEdgeSet instr(*this);
            DFGXcptEdgeSet xcpt(*this);
            // Both sets are filled before either inserts anything, so each works from the edges
            // the port had when the visit began.
            instr.gather(edges);
            xcpt.gather(edges);
            instr.insertInputSelectors(resource, port);
            xcpt.insertSelector(resource, port);
        });
    joinPendingResources();
}

void DataFlowGraph::insertPipelineRegisters() {
    forEachPortWithEdges(
        resources_, DIR_OUT,
        [this](DFGResource *resource, HDLPort *port, const List<DFGEdge *> &edges) {
            DFGInstrEdgeSet instr(*this);
            instr.gather(edges);
            instr.insertPipelineRegisters(resource, port);
        });
    joinPendingResources();
}

void DataFlowGraph::mergeInterruptEdges() {
    forEachPortWithEdges(
        resources_, DIR_IN,
        [this](DFGResource *resource, HDLPort *port, const List<DFGEdge *> &edges) {
            DFGInstrEdgeSet instr(*this);
            DFGXcptEdgeSet xcpt(*this);
            instr.gather(edges);
            xcpt.gather(edges);
            // The two-input selector below joins exactly one edge of each kind, so a port that
            // lacks a kind or still holds several of one stays as it is. Reducing several edges to
            // one is the work of insertInputSelectors.
            if (instr.count() != 1 || xcpt.count() != 1)
                return;
            DFGInstrEdge *e = *instr.edges().begin();
            DFGXcptEdge *x = *xcpt.edges().begin();
            // Both edges bring the same signal, so one is enough: the instruction edge stays and
            // no selector is built.
            if (e->sourceResource() == x->sourceResource() && e->sourcePort() == x->sourcePort()) {
                removeEdge(x);
                return;
            }
            DFGObjectFactory &factory = DFGObjectFactory::instance();
            DFGSelectorResource *mux =
                factory.createSelectorResource(normalisedType(e->sourcePort()->type()), 2);
            queueResource(mux);
            requestMergeSelectControl(*controller_->controllerComponent(), mux);
            SelectorComponent *sel = mux->selectorComponent();
            // The selector's output takes over the port, then the instruction edge moves to input
            // 0 and the other edge to input 1; the select control has to match this order. The new
            // edge is a DFGXcptEdge, so the port is left without an instruction edge.
            addEdge(factory.createXcptEdge(mux, sel->dout(), resource, port));
            retarget(*e, mux, sel->din(0));
            retarget(*x, mux, sel->din(1));
        });
    joinPendingResources();
}

// The order matters: wires and control signals are made before the resources emit themselves, and
// default values come last, when it is known which control signals have a driver.
void DataFlowGraph::emitHdl(TopLevelComponent &top) {
    for (auto it = edges_.begin(); !it.atEnd(); it.next()) {
        DFGEdge *edge = *it.get();
        top.makeWire(edge->wireName(), edge->sourcePort()->type(), edge->sourceResource(),
                     edge->sourcePort());
    }

    for (auto r = resources_.begin(); !r.atEnd(); r.next()) {
        DFGResource *resource = *r.get();
        if (resource == controller_ || !dynamic_cast<DFGRealResource *>(resource) ||
            dynamic_cast<DFGAltSelectResource *>(resource))
            continue;
        auto *vorn = dynamic_cast<DFGVORNResource *>(resource);
        // The controller is asked about the same pair further down, so this key has to be the name
        // under which it knows the resource.
        const String &key = vorn ? vorn->descriptionName() : resource->name();
        const List<HDLPort *> ports = resource->ports();
        for (auto p = ports.begin(); !p.atEnd(); p.next()) {
            HDLPort *port = *p.get();
            if (port->attribute() == PORT_CTRL || port->attribute() == PORT_MODECTRL)
                top.makeControlSignal(ResrcPortPair(key, port->name()), port->type());
        }
    }

    for (auto r = resources_.begin(); !r.atEnd(); r.next())
        (*r.get())->emitHdl(top);

    if (!controller_)
        return;
    ControllerComponent *controller = controller_->controllerComponent();
    HDLElementFactory *elements = HDLElementFactory::instance();
    for (auto it = top.controlSignals().begin(); !it.atEnd(); it.next()) {
        const ControlSignalEntry &entry = *it.value();
        if (entry.driven)
            continue;
        const ResrcPortPair &key = *it.get();
        const PortInfo *port = controller->findResourcePort(key.resource(), key.port());
        if (!port || port->direction() != DIR_IN)
            continue;
        String text;
        controller->nopValue(key.resource(), key.port(), text);
        // The text holds one character per bit: a 3-bit port needs something like 010. If the
        // length differs from the port's width, no assignment is made.
        if (static_cast<int>(text.length()) != port->type().width())
            continue;
        top.addStatement(elements->createAssignment(
            entry.signal, elements->createLiteral(BinLiteral(text, port->type()))));
    }
}

} // namespace Plg
