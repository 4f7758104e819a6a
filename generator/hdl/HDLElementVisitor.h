// The visitor over the HDL element tree: one operation per element class, plus the boolean
// exclusive-or, which no element class calls but every language visitor provides.
#ifndef PLG_HDLELEMENTVISITOR_H
#define PLG_HDLELEMENTVISITOR_H

namespace Plg {

// Forward declarations are enough, since the operations take pointers. They also break a circle:
// HDLElement.h includes this header, so this one cannot include it back. A visitor that reads an
// element's members has to include HDLElement.h itself.
class HDLStatementList;
class HDLRegisterDesc;
class HDLStateMachineDesc;
class HDLAssignment;
class HDLBitAssignment;
class HDLPartAssignment;
class HDLEmptyLine;
class HDLCommentLine;
class HDLBitwiseNOT;
class HDLBitwiseAND;
class HDLBitwiseOR;
class HDLBitwiseXOR;
class HDLAlternativeSelect;
class HDLIdentifier;
class HDLBitSelect;
class HDLPartSelect;
class HDLLiteral;
class HDLConcatenation;
class HDLBooleanNOT;
class HDLBooleanAND;
class HDLBooleanOR;
class HDLBooleanXOR;
class HDLCmpEqual;
class HDLCmpNotEqual;

// A visit is responsible for visiting the element's children; elements never walk them.
class HDLElementVisitor {
public:
    // The operations are pure virtual, so one added here stops concrete visitors from compiling
    // until they handle the new class.
    virtual void VisitHDLStatementList(HDLStatementList *element) = 0;
    virtual void VisitHDLRegisterDesc(HDLRegisterDesc *element) = 0;
    virtual void VisitHDLStateMachineDesc(HDLStateMachineDesc *element) = 0;
    // A visitor goes deeper by calling accept on the children with itself: for an assignment of a
    // AND b, value()->accept(*this) leads to VisitHDLBitwiseAND, which does the same for lhs and
    // rhs and so reaches VisitHDLIdentifier twice.
    virtual void VisitHDLAssignment(HDLAssignment *element) = 0;
    virtual void VisitHDLBitAssignment(HDLBitAssignment *element) = 0;
    virtual void VisitHDLPartAssignment(HDLPartAssignment *element) = 0;
    virtual void VisitHDLEmptyLine(HDLEmptyLine *element) = 0;
    virtual void VisitHDLCommentLine(HDLCommentLine *element) = 0;
    virtual void VisitHDLBitwiseNOT(HDLBitwiseNOT *element) = 0;
    virtual void VisitHDLBitwiseAND(HDLBitwiseAND *element) = 0;
    virtual void VisitHDLBitwiseOR(HDLBitwiseOR *element) = 0;
    virtual void VisitHDLBitwiseXOR(HDLBitwiseXOR *element) = 0;
    // Mixes both halves of the tree: condition() leads to the boolean visits, the two values to
    // the expression visits.
    virtual void VisitHDLAlternativeSelect(HDLAlternativeSelect *element) = 0;
    virtual void VisitHDLIdentifier(HDLIdentifier *element) = 0;
    virtual void VisitHDLBitSelect(HDLBitSelect *element) = 0;
    virtual void VisitHDLPartSelect(HDLPartSelect *element) = 0;
    virtual void VisitHDLLiteral(HDLLiteral *element) = 0;
    virtual void VisitHDLConcatenation(HDLConcatenation *element) = 0;
    virtual void VisitHDLBooleanNOT(HDLBooleanNOT *element) = 0;
    virtual void VisitHDLBooleanAND(HDLBooleanAND *element) = 0;
    virtual void VisitHDLBooleanOR(HDLBooleanOR *element) = 0;
    virtual void VisitHDLBooleanXOR(HDLBooleanXOR *element) = 0;
    virtual void VisitHDLCmpEqual(HDLCmpEqual *element) = 0;
    virtual void VisitHDLCmpNotEqual(HDLCmpNotEqual *element) = 0;
    virtual ~HDLElementVisitor() = default;
};

} // namespace Plg

#endif
