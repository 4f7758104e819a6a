/*
 * Renders the data-flow graph as a text summary of its database resources and the connections
 * between them. text() walks the resources, works out in which stages each one produces, and
 * writes a block for each such stage; writeConnections fills the block with the readers of that
 * stage's outputs. Readers are found by traceVornSource, which steps through resources that are
 * not database ones, so those in between do not appear. The member indent_ is shared state that
 * text() raises and lowers in pairs around each block.
 */
#include "generator/datapath/StructureWriter.h"

#include "common/notice.h"
#include "generator/core/PortInfo.h"
#include "generator/core/RunTimeError.h"
#include "generator/datapath/DFGEdgeSet.h"
#include "generator/datapath/DFGRealResources.h"
#include "generator/hdl/Component.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Plg {

namespace {

// Names that are keywords of the summary format get two trailing underscores.
std::string escapedName(const String &name) {
    std::string text(name.c_str());
    if (text == "data" || text == "mode" || text == "flag")
        text += "__";
    return text;
}

// A DFGVORNResource without a component gives null as well, so callers may use vornComponent()
// unchecked on a non-null result.
DFGVORNResource *databaseResource(DFGResource *resource) {
    auto *vorn = dynamic_cast<DFGVORNResource *>(resource);
    return vorn && vorn->vornComponent() ? vorn : nullptr;
}

} // namespace

StructureWriter::StructureWriter(const List<DFGResource *> &resources, const List<DFGEdge *> &edges,
                                 DataFlowGraph &graph)
    : resources_(resources), edges_(edges), graph_(&graph) {}

void StructureWriter::line(std::ostream &out, int indent, const char *text) const {
    out << std::string(static_cast<std::size_t>(indent < 1 ? 1 : indent), ' ') << text << '\n';
}

// Follows edges forward from a reader until it meets a database resource, and returns that with
// the port entered in out. The stage becomes the use stage of the last instruction edge passed:
// starting with 2, one hop over an edge used in stage 3 gives 3, while edges of another kind leave
// it alone. On a null result out is not set.
DFGVORNResource *StructureWriter::traceVornSource(DFGResource *resource, HDLPort *port,
                                                  HDLPort *&out, int &stage) {
    std::set<const DFGResource *> visited;
    while (resource) {
        if (DFGVORNResource *vorn = databaseResource(resource)) {
            out = port;
            return vorn;
        }
        // Meeting a resource twice means the path loops without reaching a database resource;
        // without this test the walk would not end.
        if (!visited.insert(resource).second)
            return nullptr;
        DFGEdge *next = nullptr;
        for (auto it = resource->portEdges().begin(); !it.atEnd(); it.next()) {
            // Only the first edge of the first output port that has edges is followed, so a
            // branching resource yields one reader.
            if ((*it.get())->direction() == DIR_OUT && it.value()->size() != 0) {
                next = *it.value()->begin().get();
                break;
            }
        }
        if (!next)
            return nullptr;
        if (auto *instr = dynamic_cast<DFGInstrEdge *>(next))
            stage = instr->useStage();
        resource = next->destinationResource();
        port = next->destinationPort();
    }
    return nullptr;
}

void StructureWriter::writeConnections(std::ostream &out, int indent,
                                       const Map<HDLPort *, List<DFGEdge *>> &edges, int stage) {
    line(out, indent, "connection {");
    int d = indent + 2;
    for (auto it = edges.begin(); !it.atEnd(); it.next()) {
        HDLPort *port = *it.get();
        if (port->direction() != DIR_OUT)
            continue;
        line(out, d, (escapedName(port->name()) + " {").c_str());
        d += 2;
        DFGInstrEdgeSet set(*graph_);
        set.gather(*it.value());
        for (DFGInstrEdge *e : set.edges()) {
            // A port can produce in several stages; the block being written lists only the edges
            // that leave in its own stage.
            if (e->sourceStage() != stage)
                continue;
            int u = e->useStage();
            HDLPort *reader = nullptr;
            DFGVORNResource *target =
                traceVornSource(e->destinationResource(), e->destinationPort(), reader, u);
            if (!target)
                continue;
            std::string text = "stage " + std::to_string(u) + " " +
                               escapedName(target->descriptionName()) + "." +
                               reader->name().c_str();
            line(out, d, text.c_str());
        }
        line(out, d - 2, "}");
        d -= 2;
    }
    line(out, indent, "}");
}

std::string StructureWriter::text() {
    std::ostringstream out;
    out << orvane::noticeLines("//", "");
    out << "structure\n{\n";
    indent_ = 2;
    for (auto r = resources_.begin(); !r.atEnd(); r.next()) {
        DFGVORNResource *resource = databaseResource(*r.get());
        if (!resource)
            continue;
        // The stages in which the resource produces, in order of first occurrence, and the
        // first stage in which only its inputs are used.
        std::vector<int> produced;
        std::set<int> producedSet;
        for (auto p = resource->portEdges().begin(); !p.atEnd(); p.next()) {
            if ((*p.get())->direction() != DIR_OUT)
                continue;
            DFGInstrEdgeSet set(*graph_);
            set.gather(*p.value());
            for (DFGInstrEdge *e : set.edges())
                if (producedSet.insert(e->sourceStage()).second)
                    produced.push_back(e->sourceStage());
        }
        // A resource with no instruction edges on its outputs is left out, even when its inputs
        // are used.
        if (produced.empty())
            continue;
        bool hasInputOnly = false;
        int inputOnly = 0;
        for (auto p = resource->portEdges().begin(); !p.atEnd() && !hasInputOnly; p.next()) {
            if ((*p.get())->direction() != DIR_IN)
                continue;
            DFGInstrEdgeSet set(*graph_);
            set.gather(*p.value());
            for (DFGInstrEdge *e : set.edges()) {
                // With production in stage 2 and inputs used in stages 1 and 2, stage 1 has no
                // block of its own and becomes inputOnly. The search stops at the first such
                // stage.
                if (producedSet.count(e->useStage()) == 0) {
                    hasInputOnly = true;
                    inputOnly = e->useStage();
                    break;
                }
            }
        }
        const std::string name = resource->descriptionName().c_str();
        const std::string modelClass =
            "class {" + std::string(resource->vornComponent()->modelName().c_str()) + "}";
        for (int s : produced) {
            // The keyword marks a resource that is split over several blocks; one with a single
            // block is written without it.
            if (hasInputOnly || produced.size() > 1)
                line(out, indent_, "portion");
            line(out, indent_, name.c_str());
            line(out, indent_, "{");
            indent_ += 2;
            line(out, indent_, modelClass.c_str());
            line(out, indent_, ("stage {" + std::to_string(s) + "}").c_str());
            writeConnections(out, indent_, resource->portEdges(), s);
            indent_ -= 2;
            line(out, indent_, "}");
        }
        // Nothing is produced in this stage, so the connection holds a dummy entry instead of
        // readers.
        if (hasInputOnly) {
            line(out, indent_, "portion");
            line(out, indent_, name.c_str());
            line(out, indent_, "{");
            indent_ += 2;
            line(out, indent_, modelClass.c_str());
            line(out, indent_, ("stage {" + std::to_string(inputOnly) + "}").c_str());
            line(out, indent_, "connection {");
            line(out, indent_ + 2, "dummy{}");
            line(out, indent_, "}");
            indent_ -= 2;
            line(out, indent_, "}");
        }
    }
    out << "}\n";
    return out.str();
}

} // namespace Plg
