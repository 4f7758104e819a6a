// Makes every HDL element and keeps it until the process ends.
#ifndef PLG_HDLELEMENTFACTORY_H
#define PLG_HDLELEMENTFACTORY_H

#include "generator/hdl/HDLElement.h"

namespace Plg {

// Each create operation throws MemoryError when the element cannot be made, else registers
// and returns it. Pointers are stored as given (null too); strings, ranges, literals and
// lists are copied, so a caller may build a list locally and discard it afterwards.
class HDLElementFactory {
public:
    static HDLElementFactory *instance();
    static void destroyInstance();

    HDLStatementList *createStatementList(const List<HDLStatement *> &statements);
    HDLRegisterDesc *createRegisterDesc(HDLInPort *clk, HDLInPort *rst, HDLInPort *enb,
                                        HDLInPort *din, HDLOutPort *dout);
    HDLStateMachineDesc *createStateMachineDesc(HDLInPort *clk, HDLInPort *rst,
                                                HDLSignal *currentState, HDLSignal *nextState,
                                                const List<HDLConstant *> &states,
                                                const List<HDLEventNamedObject *> &inputs,
                                                const List<HDLWritableNamedObject *> &outputs,
                                                const List<StateTableEntry> &stateTable);
    HDLAssignment *createAssignment(HDLWritableNamedObject *target, HDLExpression *value);
    HDLBitAssignment *createBitAssignment(HDLWritableNamedObject *target, int index,
                                          HDLExpression *value);
    HDLPartAssignment *createPartAssignment(HDLWritableNamedObject *target, const Range &range,
                                            HDLExpression *value);
    HDLEmptyLine *createEmptyLine();
    HDLCommentLine *createCommentLine(const String &text, int level);
    HDLBitwiseNOT *createBitwiseNot(HDLExpression *operand);
    HDLBitwiseAND *createBitwiseAnd(HDLExpression *lhs, HDLExpression *rhs);
    HDLBitwiseOR *createBitwiseOr(HDLExpression *lhs, HDLExpression *rhs);
    HDLBitwiseXOR *createBitwiseXor(HDLExpression *lhs, HDLExpression *rhs);
    HDLAlternativeSelect *createAlternativeSelect(HDLBooleanExp *condition,
                                                  HDLExpression *thenValue,
                                                  HDLExpression *elseValue);
    HDLIdentifier *createIdentifier(HDLReadableNamedObject *object);
    HDLBitSelect *createBitSelect(HDLReadableNamedObject *object, int index);
    HDLPartSelect *createPartSelect(HDLReadableNamedObject *object, const Range &range);
    HDLLiteral *createLiteral(const BinLiteral &literal);
    HDLConcatenation *createConcatenation(const List<HDLPrimary *> &operands);
    HDLBooleanNOT *createBooleanNot(HDLBooleanExp *operand);
    HDLBooleanAND *createBooleanAnd(HDLBooleanExp *lhs, HDLBooleanExp *rhs);
    HDLBooleanOR *createBooleanOr(HDLBooleanExp *lhs, HDLBooleanExp *rhs);
    HDLCmpEqual *createCmpEqual(HDLPrimary *lhs, HDLPrimary *rhs);
    HDLCmpNotEqual *createCmpNotEqual(HDLPrimary *lhs, HDLPrimary *rhs);

    // Deletes every registered element in creation order and empties the registry.
    void deleteAll();

    const List<HDLElement *> &registry() const { return registry_; }

private:
    HDLElementFactory() = default;
    ~HDLElementFactory();
    HDLElementFactory(const HDLElementFactory &) = delete;
    HDLElementFactory &operator=(const HDLElementFactory &) = delete;

    // Allocates T from the arguments and registers it; MemoryError on failure.
    template <class T, class... Args> T *make(const Args &...args);

    List<HDLElement *> registry_;
};

} // namespace Plg

#endif
