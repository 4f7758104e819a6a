/*
 * Sends a statement or expression known only by its base type to the visit operation of its
 * concrete class, found by dynamic_cast; a null pointer or a class not tested for reaches no
 * operation.
 */
#include "converter/model/ArchInfo.h"
#include "converter/model/BehaviorModel.h"

namespace ordo {

void ArchInfoVisitor::VisitStmt(Stmt *stmt) {
    if (auto *exp = dynamic_cast<ExpStmt *>(stmt))
        VisitExpStmt(exp);
    else if (auto *branch = dynamic_cast<IfStmt *>(stmt))
        VisitIfStmt(branch);
}

void ArchInfoVisitor::VisitExp(Exp *exp) {
    if (auto *ope = dynamic_cast<ExpOpe *>(exp))
        VisitExpOpe(ope);
    else if (auto *var = dynamic_cast<ExpVar *>(exp))
        VisitExpVar(var);
    else if (auto *constant = dynamic_cast<ExpConst *>(exp))
        VisitExpConst(constant);
    else if (auto *func = dynamic_cast<ExpFunc *>(exp))
        VisitExpFunc(func);
}

} // namespace ordo
