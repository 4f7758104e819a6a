// structure.arch: the data path as described, seen from the database-model resources: per
// resource and production stage, which database-model ports read each output and when.
#ifndef PLG_STRUCTUREWRITER_H
#define PLG_STRUCTUREWRITER_H

#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/String.h"

#include <ostream>
#include <string>

namespace Plg {

class DataFlowGraph;
class DFGEdge;
class DFGResource;
class DFGVORNResource;
class HDLPort;

class StructureWriter {
public:
    StructureWriter(const List<DFGResource *> &resources, const List<DFGEdge *> &edges,
                    DataFlowGraph &graph);

    // The whole text of the file; the run writes it with its other outputs.
    std::string text();

    // The database-model resource that a value reaching (resource, port) ends in, following
    // the first edge of the first used output of each operator; out receives its port and
    // stage the use stage of the last instruction edge followed. Null when the trail ends
    // elsewhere or comes back to a resource it has passed.
    static DFGVORNResource *traceVornSource(DFGResource *resource, HDLPort *port, HDLPort *&out,
                                            int &stage);

private:
    void line(std::ostream &out, int indent, const char *text) const;
    void writeConnections(std::ostream &out, int indent,
                          const Map<HDLPort *, List<DFGEdge *>> &edges, int stage);

    int indent_ = 0;
    List<DFGResource *> resources_;
    List<DFGEdge *> edges_;
    DataFlowGraph *graph_;
};

} // namespace Plg

#endif
