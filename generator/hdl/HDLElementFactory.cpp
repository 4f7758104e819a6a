/*
 * Allocates the nodes of the HDL tree and keeps them in one registry, so that parents can share
 * children without any of them deciding who deletes. The create operations differ in their
 * arguments only; make does the allocating and registering for them. Since parents take pointers
 * to their children, trees grow from the leaves up: an identifier, then an assignment, then the
 * statement list. Pointers handed out are valid until deleteAll or destroyInstance runs, and
 * dangle after that.
 */
#include "generator/hdl/HDLElementFactory.h"

#include "generator/core/RunTimeError.h"

#include <new>

namespace Plg {

namespace {
HDLElementFactory *theElementFactory = nullptr;
} // namespace

// Makes the factory on first use, and again after destroyInstance, then with an empty registry.
// The nothrow form returns null when memory runs out, which is turned into MemoryError here.
HDLElementFactory *HDLElementFactory::instance() {
    if (!theElementFactory) {
        theElementFactory = new (std::nothrow) HDLElementFactory();
        if (!theElementFactory)
            throw MemoryError();
    }
    return theElementFactory;
}

// Works without a factory too, as deleting null does nothing. The reset to null matters: instance
// would otherwise hand out the deleted object.
void HDLElementFactory::destroyInstance() {
    delete theElementFactory;
    theElementFactory = nullptr;
}

HDLElementFactory::~HDLElementFactory() { deleteAll(); }

// Parents may go after their children, because no element's destructor follows its pointers.
// Clearing the list drops the stale pointers, so the destructor can run this again after an
// explicit call without deleting twice.
void HDLElementFactory::deleteAll() {
    for (auto it = registry_.begin(); !it.atEnd(); it.next())
        delete *it.get();
    registry_.clear();
}

template <class T, class... Args> T *HDLElementFactory::make(const Args &...args) {
    // A list member that cannot be copied throws MemoryError from the constructor; the
    // storage is released by the new expression.
    T *element = new (std::nothrow) T(args...);
    if (!element)
        throw MemoryError();
    // Until the registry holds it, nobody owns the element, so a failed pushBack has to delete it
    // before throwing.
    if (!registry_.pushBack(element)) {
        delete element;
        throw MemoryError();
    }
    return element;
}

HDLStatementList *HDLElementFactory::createStatementList(const List<HDLStatement *> &statements) {
    return make<HDLStatementList>(statements);
}

HDLRegisterDesc *HDLElementFactory::createRegisterDesc(HDLInPort *clk, HDLInPort *rst,
                                                       HDLInPort *enb, HDLInPort *din,
                                                       HDLOutPort *dout) {
    return make<HDLRegisterDesc>(clk, rst, enb, din, dout);
}

// make forwards by position, so the argument order must match the constructor's; same-typed
// neighbours such as currentState and nextState would be swapped without a compile error.
HDLStateMachineDesc *HDLElementFactory::createStateMachineDesc(
    HDLInPort *clk, HDLInPort *rst, HDLSignal *currentState, HDLSignal *nextState,
    const List<HDLConstant *> &states, const List<HDLEventNamedObject *> &inputs,
    const List<HDLWritableNamedObject *> &outputs, const List<StateTableEntry> &stateTable) {
    return make<HDLStateMachineDesc>(clk, rst, currentState, nextState, states, inputs, outputs,
                                     stateTable);
}

HDLAssignment *HDLElementFactory::createAssignment(HDLWritableNamedObject *target,
                                                   HDLExpression *value) {
    return make<HDLAssignment>(target, value);
}

HDLBitAssignment *HDLElementFactory::createBitAssignment(HDLWritableNamedObject *target, int index,
                                                         HDLExpression *value) {
    return make<HDLBitAssignment>(target, index, value);
}

HDLPartAssignment *HDLElementFactory::createPartAssignment(HDLWritableNamedObject *target,
                                                           const Range &range,
                                                           HDLExpression *value) {
    return make<HDLPartAssignment>(target, range, value);
}

HDLEmptyLine *HDLElementFactory::createEmptyLine() { return make<HDLEmptyLine>(); }

HDLCommentLine *HDLElementFactory::createCommentLine(const String &text, int level) {
    return make<HDLCommentLine>(text, level);
}

HDLBitwiseNOT *HDLElementFactory::createBitwiseNot(HDLExpression *operand) {
    return make<HDLBitwiseNOT>(operand);
}

HDLBitwiseAND *HDLElementFactory::createBitwiseAnd(HDLExpression *lhs, HDLExpression *rhs) {
    return make<HDLBitwiseAND>(lhs, rhs);
}

HDLBitwiseOR *HDLElementFactory::createBitwiseOr(HDLExpression *lhs, HDLExpression *rhs) {
    return make<HDLBitwiseOR>(lhs, rhs);
}

HDLBitwiseXOR *HDLElementFactory::createBitwiseXor(HDLExpression *lhs, HDLExpression *rhs) {
    return make<HDLBitwiseXOR>(lhs, rhs);
}

HDLAlternativeSelect *HDLElementFactory::createAlternativeSelect(HDLBooleanExp *condition,
                                                                 HDLExpression *thenValue,
                                                                 HDLExpression *elseValue) {
    return make<HDLAlternativeSelect>(condition, thenValue, elseValue);
}

HDLIdentifier *HDLElementFactory::createIdentifier(HDLReadableNamedObject *object) {
    return make<HDLIdentifier>(object);
}

HDLBitSelect *HDLElementFactory::createBitSelect(HDLReadableNamedObject *object, int index) {
    return make<HDLBitSelect>(object, index);
}

HDLPartSelect *HDLElementFactory::createPartSelect(HDLReadableNamedObject *object,
                                                   const Range &range) {
    return make<HDLPartSelect>(object, range);
}

// Equal literals are not merged: each call makes a new element. Callers that want to share one
// keep the pointer and pass it to several parents.
HDLLiteral *HDLElementFactory::createLiteral(const BinLiteral &literal) {
    return make<HDLLiteral>(literal);
}

HDLConcatenation *HDLElementFactory::createConcatenation(const List<HDLPrimary *> &operands) {
    return make<HDLConcatenation>(operands);
}

HDLBooleanNOT *HDLElementFactory::createBooleanNot(HDLBooleanExp *operand) {
    return make<HDLBooleanNOT>(operand);
}

HDLBooleanAND *HDLElementFactory::createBooleanAnd(HDLBooleanExp *lhs, HDLBooleanExp *rhs) {
    return make<HDLBooleanAND>(lhs, rhs);
}

HDLBooleanOR *HDLElementFactory::createBooleanOr(HDLBooleanExp *lhs, HDLBooleanExp *rhs) {
    return make<HDLBooleanOR>(lhs, rhs);
}

HDLCmpEqual *HDLElementFactory::createCmpEqual(HDLPrimary *lhs, HDLPrimary *rhs) {
    return make<HDLCmpEqual>(lhs, rhs);
}

// Same meaning as createBooleanNot over createCmpEqual, but a visitor sees one node and one visit
// operation instead of two.
HDLCmpNotEqual *HDLElementFactory::createCmpNotEqual(HDLPrimary *lhs, HDLPrimary *rhs) {
    return make<HDLCmpNotEqual>(lhs, rhs);
}

} // namespace Plg
