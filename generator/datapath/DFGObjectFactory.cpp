/*
 * Creates the resources and edges of the data-flow graph, gives resources their names and owns all
 * of them until destroyInstance. Operator requests go through shared, which looks up operands and
 * stage in a map per operator and builds a new resource only on a miss; selectors, registers and
 * VORN resources are new on each call. Edges are registered at their ports first and then kept in
 * a list with an index, so that deleteEdge finds them without a search. Names use counters held by
 * the singleton and therefore depend on the order of the requests.
 */
#include "generator/datapath/DFGObjectFactory.h"

#include "generator/core/RunTimeError.h"
#include "generator/core/Utility.h"
#include "generator/datapath/DFGEdge.h"
#include "generator/datapath/DFGOperatorResources.h"
#include "generator/datapath/DFGRealResources.h"

#include <memory>
#include <new>

namespace Plg {

namespace {

DFGObjectFactory *theFactory = nullptr;

void appendText(String &text, const String &more) {
    if (!text.append(more))
        throw MemoryError();
}

// prefix + the counter in at least two digits; the counter moves on.
String counted(const char *prefix, int &counter) {
    // With prefix "UA_MUX" the counter values 0, 1 and 100 give UA_MUX00, UA_MUX01 and UA_MUX100.
    String name(prefix);
    appendText(name, zeroFilledDecimal(counter, 2));
    ++counter;
    return name;
}

template <class K> String countedBy(String prefix, Map<K, int> &counters, const K &key) {
    auto entry = counters.find(key);
    if (entry.atEnd()) {
        if (!counters.insert(key, 0))
            throw MemoryError();
        // The first lookup ended at the end position, so the new entry has to be looked up again.
        // Each key counts on its own: bit 3 gives bitpos3_00 and bitpos3_01, while bit 5 starts at
        // bitpos5_00.
        entry = counters.find(key);
    }
    appendText(prefix, "_");
    return counted(prefix.c_str(), *entry.value());
}

const Type &portType(const DFGSource &source) { return source.port->type(); }

// The tuple holds copies of the members, so a key kept in a map does not depend on the caller's
// arguments.
template <class... T> SharingKey<T...> key(const T &...members) {
    return SharingKey<T...>{std::tuple<T...>(members...)};
}

} // namespace

String literalName(const BinLiteral &literal) {
    const String &bits = literal.bits();
    const Type &type = literal.type();
    String name(type.kind() == SIG_BIT ? "b" : "bv");
    if (type.kind() == SIG_BIT || type.width() <= 4) {
        appendText(name, bits);
        return name;
    }
    name = zeroFilledDecimal(type.width(), 0);
    appendText(name, "h");
    // Groups of four bits from the least significant end of the digits; only the most
    // significant group may be shorter.
    const int width = type.width();
    // Rounds up to whole hexadecimal digits. A vector of width 6 with bits 101101 has 2 digits:
    // the upper group holds only 10, the lower one 1101, and the name is 6h2D.
    const int digits = (width + 3) / 4;
    const int available = bits.length();
    const char *text = bits.c_str();
    for (int d = digits - 1; d >= 0; --d) {
        int value = 0;
        for (int b = 3; b >= 0; --b) {
            const int bit = d * 4 + b; // position counted from the least significant end
            if (bit >= width)
                continue;
            // The text starts with the most significant bit, so positions count back from its end.
            // A negative index means the text is shorter than the width, and the bit reads as 0.
            const int index = available - 1 - bit;
            value = value * 2 + ((index >= 0 && text[index] == '1') ? 1 : 0);
        }
        if (!name.append("0123456789ABCDEF"[value]))
            throw MemoryError();
    }
    return name;
}

DFGObjectFactory &DFGObjectFactory::instance() {
    if (!theFactory) {
        theFactory = new (std::nothrow) DFGObjectFactory();
        if (!theFactory)
            throw MemoryError();
    }
    return *theFactory;
}

// Every resource and edge pointer handed out before becomes invalid. Clearing theFactory lets the
// next instance() call start afresh.
void DFGObjectFactory::destroyInstance() {
    delete theFactory;
    theFactory = nullptr;
}

DFGObjectFactory::~DFGObjectFactory() {
    // Edges first: an edge unregisters itself from the ports of living resources.
    for (auto it = edges_.begin(); !it.atEnd(); it.next())
        delete *it.get();
    // The sharing maps hold the same pointers as this list and own nothing, so each resource is
    // deleted once, here.
    for (auto it = resources_.begin(); !it.atEnd(); it.next())
        delete *it.get();
}

// make runs only when the key is new, so a repeated request uses up no number. The resource is in
// the owning list before it enters the map; if that insertion fails, the destructor still deletes
// it.
template <class T, class K, class Make>
T *DFGObjectFactory::shared(Map<K, T *> &map, const K &k, Make make) {
    auto found = map.find(k);
    if (!found.atEnd())
        return *found.value();
    T *resource = keep(make());
    if (!map.insert(k, resource))
        throw MemoryError();
    return resource;
}

// Operand order is part of the key: the same two different operands in reverse order give a second
// resource. The type comes from the first operand. A failed allocation returns null here and keep
// turns it into MemoryError.
DFGANDResource *DFGObjectFactory::createAndResource(const DFGSource &a, const DFGSource &b,
                                                    int stage) {
    return shared(andResources_, key(a, b, stage), [&] {
        return new (std::nothrow) DFGANDResource(counted("bitand_", andCounter_), portType(a));
    });
}

DFGORResource *DFGObjectFactory::createOrResource(const DFGSource &a, const DFGSource &b,
                                                  int stage) {
    return shared(orResources_, key(a, b, stage), [&] {
        return new (std::nothrow) DFGORResource(counted("bitor_", orCounter_), portType(a));
    });
}

DFGNOTResource *DFGObjectFactory::createNotResource(const DFGSource &a, int stage) {
    return shared(notResources_, key(a, stage), [&] {
        return new (std::nothrow) DFGNOTResource(counted("bitnot_", notCounter_), portType(a));
    });
}

DFGCmpEqualResource *DFGObjectFactory::createCmpEqualResource(const DFGSource &a,
                                                              const BinLiteral &lit, int stage) {
    return shared(cmpEqualResources_, key(a, lit, stage), [&] {
        return new (std::nothrow)
            DFGCmpEqualResource(counted("cmpeq_", cmpEqCounter_), portType(a), lit);
    });
}

DFGCmpNotEqualResource *
DFGObjectFactory::createCmpNotEqualResource(const DFGSource &a, const BinLiteral &lit, int stage) {
    return shared(cmpNotEqualResources_, key(a, lit, stage), [&] {
        return new (std::nothrow)
            DFGCmpNotEqualResource(counted("cmpneq_", cmpNeqCounter_), portType(a), lit);
    });
}

// The key holds the whole operand list, so order and length both count. The types are listed in
// operand order.
DFGConcatResource *DFGObjectFactory::createConcatResource(const List<DFGSource> &operands,
                                                          int stage) {
    return shared(concatResources_, key(operands, stage), [&] {
        List<Type> types;
        for (auto it = operands.begin(); !it.atEnd(); it.next())
            if (!types.pushBack(portType(*it.get())))
                throw MemoryError();
        return new (std::nothrow) DFGConcatResource(counted("concat_", concatCounter_), types);
    });
}

DFGBitSelectResource *DFGObjectFactory::createBitSelectResource(const DFGSource &a, int bit,
                                                                int stage) {
    return shared(bitSelectResources_, key(a, bit, stage), [&] {
        String prefix("bitpos");
        appendText(prefix, zeroFilledDecimal(bit, 0));
        return new (std::nothrow)
            DFGBitSelectResource(countedBy(prefix, bitSelectCounters_, bit), portType(a), bit);
    });
}

DFGPartSelectResource *DFGObjectFactory::createPartSelectResource(const DFGSource &a,
                                                                  const Range &range, int stage) {
    return shared(partSelectResources_, key(a, range, stage), [&] {
        String prefix("bitrange");
        appendText(prefix, zeroFilledDecimal(range.msb(), 0));
        appendText(prefix, "to");
        appendText(prefix, zeroFilledDecimal(range.lsb(), 0));
        return new (std::nothrow) DFGPartSelectResource(
            countedBy(prefix, partSelectCounters_, range), portType(a), range);
    });
}

// Neither stage nor counter is involved: equal literals share one resource in all stages, and the
// name comes from the value, such as const_6h2D.
DFGLiteralResource *DFGObjectFactory::createLiteralResource(const BinLiteral &lit) {
    return shared(literalResources_, lit, [&] {
        String name("const_");
        appendText(name, literalName(lit));
        return new (std::nothrow) DFGLiteralResource(name, lit);
    });
}

DFGAltSelectResource *DFGObjectFactory::createAltSelectResource(const DFGSource &condition,
                                                                const DFGSource &elseValue,
                                                                const DFGSource &thenValue,
                                                                int stage) {
    return shared(altSelectResources_, key(condition, elseValue, thenValue, stage), [&] {
        return new (std::nothrow)
            DFGAltSelectResource(counted("UA_ALTSEL", altSelCounter_), portType(elseValue));
    });
}

// There is no operand to compare, so type and stage alone decide whether a resource is reused.
DFGSavedPcResource *DFGObjectFactory::createSavedPcResource(const Type &type, int stage) {
    return shared(savedPcResources_, key(type, stage),
                  [&] { return new (std::nothrow) DFGSavedPcResource("saved_pc_signal", type); });
}

DFGDSOffsetResource *DFGObjectFactory::createDSOffsetResource(const Type &type, int stage) {
    return shared(dsOffsetResources_, key(type, stage),
                  [&] { return new (std::nothrow) DFGDSOffsetResource("ds_offset_signal", type); });
}

DFGVORNResource *DFGObjectFactory::createVornResource(const String &resourceName,
                                                      const List<PortInfo> &ports,
                                                      const ModelSpec &model) {
    String name("UV_");
    appendText(name, resourceName);
    return keep(new (std::nothrow) DFGVORNResource(name, resourceName, ports, model));
}

// Not shared even for equal type and input count, because each selector gets its own input edges
// and its own control request.
DFGSelectorResource *DFGObjectFactory::createSelectorResource(const Type &type, int inputs) {
    return keep(new (std::nothrow)
                    DFGSelectorResource(counted("UA_MUX", muxCounter_), type, inputs));
}

DFGRegisterResource *DFGObjectFactory::createRegisterResource(const Type &type, int stage) {
    return keep(new (std::nothrow)
                    DFGRegisterResource(counted("UA_PREG", pregCounter_), type, stage));
}

template <class T> T *DFGObjectFactory::keepEdge(T *edge) {
    std::unique_ptr<T> owned(edge);
    if (!edge)
        throw MemoryError();
    if (!edges_.pushBack(edge))
        throw MemoryError();
    // The list owns the edge from here on. Keeping it in the unique_ptr as well would delete it
    // twice if the index insertion below threw.
    owned.release();
    if (!edgeIndex_.insert(edge, edges_.last()))
        throw MemoryError();
    return edge;
}

DFGInstrEdge *DFGObjectFactory::createInstrEdge(DFGResource *source, HDLPort *sourcePort,
                                                int sourceStage, DFGResource *destination,
                                                HDLPort *destinationPort, int useStage) {
    // Held by a unique_ptr while the ends are set: if that throws, the edge is deleted and its
    // destructor detaches it from the ports.
    std::unique_ptr<DFGInstrEdge> edge(new (std::nothrow) DFGInstrEdge(sourceStage, useStage));
    if (!edge)
        throw MemoryError();
    edge->setSource(source, sourcePort);
    edge->setDestination(destination, destinationPort);
    return keepEdge(edge.release());
}

DFGXcptEdge *DFGObjectFactory::createXcptEdge(DFGResource *source, HDLPort *sourcePort,
                                              DFGResource *destination, HDLPort *destinationPort) {
    std::unique_ptr<DFGXcptEdge> edge(new (std::nothrow) DFGXcptEdge());
    if (!edge)
        throw MemoryError();
    edge->setSource(source, sourcePort);
    edge->setDestination(destination, destinationPort);
    return keepEdge(edge.release());
}

void DFGObjectFactory::deleteEdge(DFGEdge *edge) {
    // The pointer is only compared until it is found, so null or an unknown edge is never
    // dereferenced.
    auto indexed = edgeIndex_.find(edge);
    if (indexed.atEnd())
        return;
    // The list node is reached through the index entry, so it must be removed before that entry is
    // erased. The delete comes last and detaches the edge from both ports.
    edges_.remove(*indexed.value());
    edgeIndex_.erase(indexed);
    delete edge;
}

} // namespace Plg
