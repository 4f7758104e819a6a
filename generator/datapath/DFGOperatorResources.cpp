/*
 * Builds the graph nodes for expression operators and writes each one out as at most one
 * assignment. Constructors declare the ports; the connect calls then bind operands to inputs by
 * position, except in literals and carriers, where they do nothing. At emission, emitHdl asks each
 * port for its signal and passes the input signals to the subclass's expression method, whose
 * result is assigned to the output. The order of addInput calls therefore ties operands, ports and
 * the indices used in expression together.
 */
#include "generator/datapath/DFGOperatorResources.h"

#include "generator/core/RunTimeError.h"
#include "generator/core/Utility.h"
#include "generator/datapath/DFGEdge.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DataFlowGraph.h"
#include "generator/datapath/TopLevelComponent.h"
#include "generator/hdl/HDLElementFactory.h"

#include <string>

namespace Plg {

namespace {
HDLElementFactory &elements() { return *HDLElementFactory::instance(); }
HDLIdentifier *identifier(HDLSignal *signal) { return elements().createIdentifier(signal); }
const Type kBit(SIG_BIT, Range(0, 0));

// 1 when the comparison holds, else 0.
HDLExpression *comparisonBit(HDLBooleanExp *comparison) {
    return elements().createAlternativeSelect(comparison, elements().createLiteral(bitOneLiteral()),
                                              elements().createLiteral(bitZeroLiteral()));
}
} // namespace

// The position in inputs_ is the operand number: connect pairs operand i with input(i), and
// expression receives that port's signal as in[i].
HDLInPort *DFGOperatorResource::addInput(const char *portName, const Type &type) {
    HDLInPort *port = makeInPort(portName, type);
    inputs_.push_back(port);
    return port;
}

// Only one output is remembered. emitHdl recognises it by pointer, so a second call would make it
// treat the first output as an input.
HDLOutPort *DFGOperatorResource::addOutput(const Type &type) {
    output_ = makeOutPort("_dout", type);
    return output_;
}

void DFGOperatorResource::connect(DataFlowGraph &graph, const String &name, int useStage,
                                  const List<DFGSource> &operands, bool exception) {
    // Checked before an edge is made, so a wrong count leaves the graph untouched. The line number
    // tells an instruction from an exception routine.
    if (operands.size() != inputCount())
        throw InternalError(unit_, exception ? xcptLine_ : instrLine_);
    DFGObjectFactory &factory = DFGObjectFactory::instance();
    // Unless addEachEdge_ is set, edges wait here until the last one is made, so a failure halfway
    // does not leave the graph with some of the operands.
    std::vector<DFGEdge *> made;
    int i = 0;
    for (auto it = operands.begin(); !it.atEnd(); it.next(), ++i) {
        const DFGSource &a = *it.get();
        DFGEdgeWithArg *edge;
        if (exception)
            edge = factory.createXcptEdge(a.resource, a.port, this, input(i));
        else
            edge = factory.createInstrEdge(a.resource, a.port, a.stage, this, input(i), useStage);
        edge->addInstruction(name);
        if (addEachEdge_)
            graph.addEdge(edge);
        else
            made.push_back(edge);
    }
    for (DFGEdge *edge : made)
        graph.addEdge(edge);
}

void DFGOperatorResource::connectInstr(DataFlowGraph &graph, const String &instruction,
                                       int useStage, const List<DFGSource> &operands) {
    connect(graph, instruction, useStage, operands, false);
}

void DFGOperatorResource::connectXcpt(DataFlowGraph &graph, const String &routine,
                                      const List<DFGSource> &operands) {
    // The stage is a filler: the exception branch of connect makes its edges without one.
    connect(graph, routine, -1, operands, true);
}

void DFGOperatorResource::emitHdl(TopLevelComponent &top) {
    // Every port is asked, in port order, before anything is emitted.
    std::vector<HDLSignal *> in;
    HDLSignal *out = nullptr;
    bool complete = true;
    const List<HDLPort *> all = ports();
    for (auto it = all.begin(); !it.atEnd(); it.next()) {
        HDLSignal *signal = sourceSignal(*it.get(), top);
        // The signal is fetched before this test, so a missing one does not keep later ports from
        // being asked, and their errors still surface.
        complete = complete && signal;
        // Comparing pointers instead of positions lets the output stand anywhere in the port list:
        // carriers declare it first, the other operators last.
        if (*it.get() == output_)
            out = signal;
        else
            in.push_back(signal);
    }
    // An output port without edges has no signal either, so an operator whose result is not used
    // disappears here.
    if (!complete)
        return;
    top.addStatement(elements().createAssignment(out, expression(in)));
    writeRecord(out);
}

DFGANDResource::DFGANDResource(const String &name, const Type &type)
    : DFGOperatorResource(name, "Plg_DFGANDResource", 129, 193) {
    // One type serves both operands and the result, so the operator works bit by bit at a single
    // width.
    const Type t = normalisedType(type);
    addInput("_din1", t);
    addInput("_din2", t);
    addOutput(t);
}
HDLExpression *DFGANDResource::expression(const std::vector<HDLSignal *> &in) const {
    return elements().createBitwiseAnd(identifier(in[0]), identifier(in[1]));
}

DFGORResource::DFGORResource(const String &name, const Type &type)
    : DFGOperatorResource(name, "Plg_DFGORResource", 128, 192) {
    const Type t = normalisedType(type);
    addInput("_din1", t);
    addInput("_din2", t);
    addOutput(t);
}
HDLExpression *DFGORResource::expression(const std::vector<HDLSignal *> &in) const {
    return elements().createBitwiseOr(identifier(in[0]), identifier(in[1]));
}

DFGNOTResource::DFGNOTResource(const String &name, const Type &type)
    : DFGOperatorResource(name, "Plg_DFGNOTResource", 126, 177) {
    const Type t = normalisedType(type);
    addInput("_din", t);
    addOutput(t);
}
HDLExpression *DFGNOTResource::expression(const std::vector<HDLSignal *> &in) const {
    return elements().createBitwiseNot(identifier(in[0]));
}

DFGCmpEqualResource::DFGCmpEqualResource(const String &name, const Type &type,
                                         const BinLiteral &literal)
    : DFGOperatorResource(name, "Plg_DFGCmpEqualResource", 138, 189), literal_(literal) {
    addInput("_din", normalisedType(type));
    addOutput(kBit);
}
// With the literal 0101, an input of 0101 gives 1 and an input of 0100 gives 0.
HDLExpression *DFGCmpEqualResource::expression(const std::vector<HDLSignal *> &in) const {
    return comparisonBit(
        elements().createCmpEqual(identifier(in[0]), elements().createLiteral(literal_)));
}

DFGCmpNotEqualResource::DFGCmpNotEqualResource(const String &name, const Type &type,
                                               const BinLiteral &literal)
    : DFGOperatorResource(name, "Plg_DFGCmpNotEqualResource", 139, 190), literal_(literal) {
    addInput("_din", normalisedType(type));
    addOutput(kBit);
}
HDLExpression *DFGCmpNotEqualResource::expression(const std::vector<HDLSignal *> &in) const {
    return comparisonBit(
        elements().createCmpNotEqual(identifier(in[0]), elements().createLiteral(literal_)));
}

DFGConcatResource::DFGConcatResource(const String &name, const List<Type> &types)
    : DFGOperatorResource(name, "Plg_DFGConcatResource", 181, 238) {
    // Each operand's edge is in the graph before the next one is made, unlike in the other
    // operators.
    setAddEachEdge();
    int width = 0;
    // Port names count from 1 but inputs from 0, so "_din1" is input(0).
    int i = 1;
    for (auto it = types.begin(); !it.atEnd(); it.next(), ++i) {
        addInput(("_din" + std::to_string(i)).c_str(), *it.get());
        width += it.get()->width();
    }
    // Operand widths of 8, 4 and 1 add up to 13, which gives an output of 12 down to 0.
    addOutput(Type(SIG_BITVECTOR, Range(width - 1, 0)));
}
HDLInPort *DFGConcatResource::inputPort(int i) const {
    if (i < 0 || i >= inputCount())
        throw InternalError("Plg_DFGConcatResource", 60);
    return input(i);
}
HDLExpression *DFGConcatResource::expression(const std::vector<HDLSignal *> &in) const {
    List<HDLPrimary *> operands;
    for (HDLSignal *signal : in)
        if (!operands.pushBack(identifier(signal)))
            throw MemoryError();
    return elements().createConcatenation(operands);
}

DFGBitSelectResource::DFGBitSelectResource(const String &name, const Type &type, int bit)
    : DFGOperatorResource(name, "Plg_DFGBitSelectResource", 126, 178), bit_(bit) {
    addInput("_din", normalisedType(type));
    addOutput(kBit);
}
HDLExpression *DFGBitSelectResource::expression(const std::vector<HDLSignal *> &in) const {
    return elements().createBitSelect(in[0], bit_);
}

DFGPartSelectResource::DFGPartSelectResource(const String &name, const Type &type,
                                             const Range &range)
    : DFGOperatorResource(name, "Plg_DFGPartSelectResource", 125, 177), range_(range) {
    addInput("_din", normalisedType(type));
    // The slice is renumbered from 0: a range of 15 down to 8 has width 8 and gives an output of 7
    // down to 0.
    addOutput(Type(SIG_BITVECTOR, Range(range.width() - 1, 0)));
}
HDLExpression *DFGPartSelectResource::expression(const std::vector<HDLSignal *> &in) const {
    return elements().createPartSelect(in[0], range_);
}

// The unit and line arguments go unused because both connect methods are overridden to do nothing.
// Without inputs, emission depends on the output's signal alone.
DFGLiteralResource::DFGLiteralResource(const String &name, const BinLiteral &literal)
    : DFGOperatorResource(name, "", 0, 0), literal_(literal) {
    addOutput(normalisedType(literal.type()));
}
HDLExpression *DFGLiteralResource::expression(const std::vector<HDLSignal *> &) const {
    return elements().createLiteral(literal_);
}

DFGCarrierResource::DFGCarrierResource(const String &name, const Type &type)
    : DFGOperatorResource(name, "", 0, 0) {
    // Declared before the input, so emitHdl asks for its signal first. The type is used as given,
    // without normalisedType.
    addOutput(type);
    addInput("_din", type);
}
HDLExpression *DFGCarrierResource::expression(const std::vector<HDLSignal *> &in) const {
    return identifier(in[0]);
}

} // namespace Plg
