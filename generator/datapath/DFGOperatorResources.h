// The operators of the behaviour expressions, each written out as one assignment in the top
// level, and the two carriers of the controller's saved PC and delay-slot offset.
#ifndef PLG_DFGOPERATORRESOURCES_H
#define PLG_DFGOPERATORRESOURCES_H

#include "generator/core/BinLiteral.h"
#include "generator/datapath/DFGResource.h"

#include <vector>

namespace Plg {

class HDLExpression;

// Common frame of the operators: input ports in operand order and one output "_dout".
// emitHdl emits nothing (and writes no record) when any port lacks a signal; otherwise it
// appends output := expression and writes the varinfo.xml record.
class DFGOperatorResource : public DFGVirtualResource {
public:
    void emitHdl(TopLevelComponent &top) override;
    void connectInstr(DataFlowGraph &graph, const String &instruction, int useStage,
                      const List<DFGSource> &operands) override;
    void connectXcpt(DataFlowGraph &graph, const String &routine,
                     const List<DFGSource> &operands) override;

    HDLInPort *input(int i) const { return inputs_[static_cast<std::size_t>(i)]; }
    int inputCount() const { return static_cast<int>(inputs_.size()); }
    HDLOutPort *output() const { return output_; }

protected:
    // unit and the two lines name the InternalError of a wrong operand count.
    DFGOperatorResource(const String &name, const char *unit, int instrLine, int xcptLine)
        : DFGVirtualResource(name), unit_(unit), instrLine_(instrLine), xcptLine_(xcptLine) {}

    HDLInPort *addInput(const char *portName, const Type &type);
    HDLOutPort *addOutput(const Type &type);
    // Edges are added to the graph as each is made instead of all after the last.
    void setAddEachEdge() { addEachEdge_ = true; }
    // The value of the output from the input signals, in input order.
    virtual HDLExpression *expression(const std::vector<HDLSignal *> &inputs) const = 0;

private:
    void connect(DataFlowGraph &graph, const String &name, int useStage,
                 const List<DFGSource> &operands, bool exception);

    const char *unit_;
    int instrLine_;
    int xcptLine_;
    bool addEachEdge_ = false;
    std::vector<HDLInPort *> inputs_;
    HDLOutPort *output_ = nullptr;
};

class DFGANDResource : public DFGOperatorResource {
public:
    DFGANDResource(const String &name, const Type &type);

protected:
    HDLExpression *expression(const std::vector<HDLSignal *> &in) const override;
};

class DFGORResource : public DFGOperatorResource {
public:
    DFGORResource(const String &name, const Type &type);

protected:
    HDLExpression *expression(const std::vector<HDLSignal *> &in) const override;
};

class DFGNOTResource : public DFGOperatorResource {
public:
    DFGNOTResource(const String &name, const Type &type);

protected:
    HDLExpression *expression(const std::vector<HDLSignal *> &in) const override;
};

// A one-bit result: 1 when the operand equals the literal.
class DFGCmpEqualResource : public DFGOperatorResource {
public:
    DFGCmpEqualResource(const String &name, const Type &type, const BinLiteral &literal);
    const BinLiteral &literal() const { return literal_; }

protected:
    HDLExpression *expression(const std::vector<HDLSignal *> &in) const override;

private:
    BinLiteral literal_;
};

class DFGCmpNotEqualResource : public DFGOperatorResource {
public:
    DFGCmpNotEqualResource(const String &name, const Type &type, const BinLiteral &literal);
    const BinLiteral &literal() const { return literal_; }

protected:
    HDLExpression *expression(const std::vector<HDLSignal *> &in) const override;

private:
    BinLiteral literal_;
};

// Inputs "_din1" .. "_dinN", each typed exactly like its operand; the output is their
// concatenation, first operand most significant.
class DFGConcatResource : public DFGOperatorResource {
public:
    DFGConcatResource(const String &name, const List<Type> &types);
    // Input i, counted from 0 (InternalError line 60 out of range).
    HDLInPort *inputPort(int i) const;

protected:
    HDLExpression *expression(const std::vector<HDLSignal *> &in) const override;
};

// The bit index and range count as in the operand's own declaration.
class DFGBitSelectResource : public DFGOperatorResource {
public:
    DFGBitSelectResource(const String &name, const Type &type, int bit);
    int bit() const { return bit_; }

protected:
    HDLExpression *expression(const std::vector<HDLSignal *> &in) const override;

private:
    int bit_;
};

class DFGPartSelectResource : public DFGOperatorResource {
public:
    DFGPartSelectResource(const String &name, const Type &type, const Range &range);
    const Range &range() const { return range_; }

protected:
    HDLExpression *expression(const std::vector<HDLSignal *> &in) const override;

private:
    Range range_;
};

// No inputs; connecting does nothing.
class DFGLiteralResource : public DFGOperatorResource {
public:
    DFGLiteralResource(const String &name, const BinLiteral &literal);
    void connectInstr(DataFlowGraph &, const String &, int, const List<DFGSource> &) override {}
    void connectXcpt(DataFlowGraph &, const String &, const List<DFGSource> &) override {}
    const BinLiteral &literal() const { return literal_; }

protected:
    HDLExpression *expression(const std::vector<HDLSignal *> &in) const override;

private:
    BinLiteral literal_;
};

// "_dout" then "_din", both of the given type; the graph builder feeds "_din" from the
// controller, so connecting does nothing.
class DFGCarrierResource : public DFGOperatorResource {
public:
    void connectInstr(DataFlowGraph &, const String &, int, const List<DFGSource> &) override {}
    void connectXcpt(DataFlowGraph &, const String &, const List<DFGSource> &) override {}

protected:
    DFGCarrierResource(const String &name, const Type &type);
    HDLExpression *expression(const std::vector<HDLSignal *> &in) const override;
};

class DFGSavedPcResource : public DFGCarrierResource {
public:
    DFGSavedPcResource(const String &name, const Type &type) : DFGCarrierResource(name, type) {}
};

class DFGDSOffsetResource : public DFGCarrierResource {
public:
    DFGDSOffsetResource(const String &name, const Type &type) : DFGCarrierResource(name, type) {}
};

} // namespace Plg

#endif
