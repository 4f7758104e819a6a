// Makes, names and keeps every resource and edge of the data-flow graph, sharing operators
// of equal operands and stage.
#ifndef PLG_DFGOBJECTFACTORY_H
#define PLG_DFGOBJECTFACTORY_H

#include "generator/core/BinLiteral.h"
#include "generator/core/DescriptionTables.h"
#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/PortInfo.h"
#include "generator/core/Range.h"
#include "generator/core/ResourceInfo.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/String.h"
#include "generator/core/Type.h"
#include "generator/datapath/DFGSource.h"

#include <memory>
#include <tuple>
#include <utility>

namespace Plg {

class DFGANDResource;
class DFGAltSelectResource;
class DFGBitSelectResource;
class DFGCmpEqualResource;
class DFGCmpNotEqualResource;
class DFGConcatResource;
class DFGControllerResource;
class DFGVarTableCollection;
class DFGVarTable;
class DFGDSOffsetResource;
class DFGEdge;
class DFGInstrEdge;
class DFGLiteralResource;
class DFGNOTResource;
class DFGORResource;
class DFGPartSelectResource;
class DFGRegisterResource;
class DFGResource;
class DFGSavedPcResource;
class DFGSelectorResource;
class DFGVORNResource;
class DFGXcptEdge;

// The name part of a literal: "b" + bits for a bit, "bv" + bits for a vector of up to four
// bits, else the width, "h" and upper-case hexadecimal digits.
String literalName(const BinLiteral &literal);

// A sharing key: equal when every member is equal.
template <class... T> struct SharingKey {
    std::tuple<T...> members;
    bool operator==(const SharingKey &o) const { return members == o.members; }
};
template <class... T> std::size_t hashValue(const SharingKey<T...> &key) {
    return std::apply(
        [](const auto &...m) {
            std::size_t seed = 0;
            ((seed = hashCombine(seed, hashValue(m))), ...);
            return seed;
        },
        key.members);
}

class DFGObjectFactory {
public:
    // The singleton, made on the first call (MemoryError when it cannot be).
    static DFGObjectFactory &instance();
    // Deletes the edges, then the resources, then the singleton; counters start again.
    static void destroyInstance();

    DFGANDResource *createAndResource(const DFGSource &a, const DFGSource &b, int stage);
    DFGORResource *createOrResource(const DFGSource &a, const DFGSource &b, int stage);
    DFGNOTResource *createNotResource(const DFGSource &a, int stage);
    DFGCmpEqualResource *createCmpEqualResource(const DFGSource &a, const BinLiteral &lit,
                                                int stage);
    DFGCmpNotEqualResource *createCmpNotEqualResource(const DFGSource &a, const BinLiteral &lit,
                                                      int stage);
    DFGConcatResource *createConcatResource(const List<DFGSource> &operands, int stage);
    DFGBitSelectResource *createBitSelectResource(const DFGSource &a, int bit, int stage);
    DFGPartSelectResource *createPartSelectResource(const DFGSource &a, const Range &range,
                                                    int stage);
    DFGLiteralResource *createLiteralResource(const BinLiteral &lit);
    DFGAltSelectResource *createAltSelectResource(const DFGSource &condition,
                                                  const DFGSource &elseValue,
                                                  const DFGSource &thenValue, int stage);
    DFGSavedPcResource *createSavedPcResource(const Type &type, int stage);
    DFGDSOffsetResource *createDSOffsetResource(const Type &type, int stage);

    // Never shared.
    DFGVORNResource *createVornResource(const String &resourceName, const List<PortInfo> &ports,
                                        const ModelSpec &model);
    // "UA_CTRL" over the one controller component; called once per run.
    DFGControllerResource *
    createControllerResource(const Map<int, String> *parameters, const StageInfoTable *stages,
                             const ResourceMap *resources, const InstrMap *instructions,
                             const Map<String, DFGVarTableCollection> &instrVarTables,
                             const InterruptBehaviorMap *interruptBehaviours,
                             const Map<String, DFGVarTable> &xcptVarTables,
                             const InterruptMap *interrupts);
    DFGSelectorResource *createSelectorResource(const Type &type, int inputs);
    DFGRegisterResource *createRegisterResource(const Type &type, int stage);

    // Set both ends (registering the edge at both ports) and keep the edge.
    DFGInstrEdge *createInstrEdge(DFGResource *source, HDLPort *sourcePort, int sourceStage,
                                  DFGResource *destination, HDLPort *destinationPort, int useStage);
    DFGXcptEdge *createXcptEdge(DFGResource *source, HDLPort *sourcePort, DFGResource *destination,
                                HDLPort *destinationPort);
    // Deletes an edge of the list; an edge not in the list is left alone.
    void deleteEdge(DFGEdge *edge);

    const List<DFGResource *> &resources() const { return resources_; }
    const List<DFGEdge *> &edges() const { return edges_; }

private:
    DFGObjectFactory() = default;
    ~DFGObjectFactory();
    DFGObjectFactory(const DFGObjectFactory &) = delete;
    DFGObjectFactory &operator=(const DFGObjectFactory &) = delete;

    // Keeps a new resource (MemoryError when null) in the resource list.
    template <class T> T *keep(T *resource) {
        std::unique_ptr<T> owned(resource);
        if (!resource || !resources_.pushBack(resource))
            throw MemoryError();
        return owned.release();
    }
    // The shared resource of key, or the one make() returns, named when it is made.
    template <class T, class K, class Make> T *shared(Map<K, T *> &map, const K &key, Make make);
    template <class T> T *keepEdge(T *edge);

    List<DFGResource *> resources_;
    List<DFGEdge *> edges_;
    // Edge -> its node in the ordered list, so removal does not search the list.
    Map<DFGEdge *, List<DFGEdge *>::Iterator> edgeIndex_;

    using Binary = SharingKey<DFGSource, DFGSource, int>;
    using Unary = SharingKey<DFGSource, int>;
    using WithLiteral = SharingKey<DFGSource, BinLiteral, int>;
    Map<Binary, DFGANDResource *> andResources_;
    Map<Binary, DFGORResource *> orResources_;
    Map<Unary, DFGNOTResource *> notResources_;
    Map<WithLiteral, DFGCmpEqualResource *> cmpEqualResources_;
    Map<WithLiteral, DFGCmpNotEqualResource *> cmpNotEqualResources_;
    Map<SharingKey<List<DFGSource>, int>, DFGConcatResource *> concatResources_;
    Map<SharingKey<DFGSource, int, int>, DFGBitSelectResource *> bitSelectResources_;
    Map<SharingKey<DFGSource, Range, int>, DFGPartSelectResource *> partSelectResources_;
    Map<BinLiteral, DFGLiteralResource *> literalResources_;
    Map<SharingKey<DFGSource, DFGSource, DFGSource, int>, DFGAltSelectResource *>
        altSelectResources_;
    Map<SharingKey<Type, int>, DFGSavedPcResource *> savedPcResources_;
    Map<SharingKey<Type, int>, DFGDSOffsetResource *> dsOffsetResources_;

    int muxCounter_ = 0;
    int pregCounter_ = 0;
    int andCounter_ = 0;
    int orCounter_ = 0;
    int notCounter_ = 0;
    int cmpEqCounter_ = 0;
    int cmpNeqCounter_ = 0;
    int concatCounter_ = 0;
    int altSelCounter_ = 0;
    Map<int, int> bitSelectCounters_;
    Map<Range, int> partSelectCounters_;
};

} // namespace Plg

#endif
