// Statement lists: assignments filed by target, targets joined into processes by what they
// read, process names, registrations and bodies.
#include "generator/core/RunTimeError.h"
#include "generator/writers/systemc/SystemCElementVisitor.h"

#include <algorithm>
#include <set>

namespace Plg {

namespace {

const char *const kUnit = "Plg_SystemCProcesses";

// Tells whether writeStatement turns the expression into if/else lines, which are set off by blank
// lines. A null expression counts as no.
bool isStatementSelect(const HDLExpression *expression) {
    return expression && dynamic_cast<const HDLAlternativeSelect *>(expression) != nullptr;
}

// True for an empty list as well, so a caller that goes on to use front() must test for emptiness
// itself.
bool allContain(const std::vector<std::string> &names, const char *text) {
    return std::all_of(names.begin(), names.end(), [text](const std::string &name) {
        return name.find(text) != std::string::npos;
    });
}

// The part of a name behind its last '_' (the whole name when it has none).
std::string lastPart(const std::string &name) {
    // `decout_ctrl_word_ex` gives `ex`; a name that ends in '_' gives an empty string.
    const std::size_t at = name.rfind('_');
    return at == std::string::npos ? name : name.substr(at + 1);
}

// Adds up the counts name by name: a signal read once in each of two groups reaches 2 and so gets
// a temporary in their common process.
void mergeReads(SystemCElementVisitor::ReadMap &into, const SystemCElementVisitor::ReadMap &from) {
    for (const auto &[name, info] : from) {
        auto found = into.find(name);
        if (found == into.end())
            into.emplace(name, info);
        else
            found->second.count += info.count;
    }
}

} // namespace

// ---- assignment records ----

void SystemCElementVisitor::Assign::write(std::ostream &out, const TargetGroup &group,
                                          SystemCElementVisitor &visitor,
                                          HDLExpression *override) const {
    // The head goes straight to out, while the expression is collected in the visitor's text
    // buffer, which still holds the previous expression or an if condition and must be emptied
    // first. enclosingOperator_ is not reset here; writeStatement and writeStatementSelect clear
    // it before they call.
    writeHead(out, group);
    visitor.clearText();
    visitor.resetExpressionState();
    visitor.visit(override ? override : expression);
    out << visitor.expressionText_.str() << tail(group) << '\n';
}

void SystemCElementVisitor::AssignAll::writeHead(std::ostream &out,
                                                 const TargetGroup &group) const {
    // Gives `x.write( a.read() );` for a target with whole assignments only, and `tmp_x =
    // a.read();` once a part or bit is assigned too.
    if (group.usesTemporary)
        out << "tmp_" << group.target->name().c_str() << " = ";
    else
        out << group.target->name().c_str() << ".write( ";
}

const char *SystemCElementVisitor::AssignAll::tail(const TargetGroup &group) const {
    // Must test the same flag as writeHead, because it closes the parenthesis opened there.
    return group.usesTemporary ? ";" : " );";
}

void SystemCElementVisitor::AssignPart::writeHead(std::ostream &out,
                                                  const TargetGroup &group) const {
    // A SystemC signal takes only whole values through write(), so a part is set in the variable:
    // `tmp_x( 7, 4 ) = `.
    out << "tmp_" << group.target->name().c_str() << "( " << range.msb() << ", " << range.lsb()
        << " ) = ";
}

void SystemCElementVisitor::AssignBit::writeHead(std::ostream &out,
                                                 const TargetGroup &group) const {
    out << "tmp_" << group.target->name().c_str() << "[" << bit << "] = ";
}

// ---- target groups ----

void SystemCElementVisitor::TargetGroup::addStatement(Assign *assign) {
    countReads(assign->expression);
    // One part or bit record switches the whole group. Text is written only after the full list
    // has been filed, so whole assignments filed earlier follow the switch as well.
    if (assign->needsTemporary())
        usesTemporary = true;
    assigns.push_back(assign);
}

// Walks the expression and counts each occurrence of a signal, since writeSignalRead picks the
// temporary by that count: `a & (a | b)` gives a 2 and b 1. Part and bit selects count as reads of
// the whole object.
void SystemCElementVisitor::TargetGroup::countReads(const HDLExpression *e) {
    if (!e || dynamic_cast<const HDLLiteral *>(e))
        return;
    const HDLNamedObject *object = nullptr;
    if (auto *identifier = dynamic_cast<const HDLIdentifier *>(e))
        object = identifier->object();
    else if (auto *part = dynamic_cast<const HDLPartSelect *>(e))
        object = part->object();
    else if (auto *bit = dynamic_cast<const HDLBitSelect *>(e))
        object = bit->object();
    if (object) {
        // A constant never changes and has no read(), so it must stay out of the sensitivity list
        // and the temporaries.
        if (dynamic_cast<const HDLConstant *>(object))
            return;
        auto [entry, inserted] = reads.emplace(object->name().c_str(), ReadInfo{1, object->type()});
        if (!inserted)
            ++entry->second.count;
        return;
    }
    if (auto *bitNot = dynamic_cast<const HDLBitwiseNOT *>(e)) {
        countReads(bitNot->operand());
    } else if (auto *a = dynamic_cast<const HDLBitwiseAND *>(e)) {
        countReads(a->lhs());
        countReads(a->rhs());
    } else if (auto *o = dynamic_cast<const HDLBitwiseOR *>(e)) {
        countReads(o->lhs());
        countReads(o->rhs());
    } else if (auto *x = dynamic_cast<const HDLBitwiseXOR *>(e)) {
        countReads(x->lhs());
        countReads(x->rhs());
    } else if (auto *select = dynamic_cast<const HDLAlternativeSelect *>(e)) {
        // Signals in the condition decide the result as much as those in the branches, so the
        // process has to be sensitive to them too.
        countConditionReads(select->condition());
        countReads(select->thenValue());
        countReads(select->elseValue());
    } else if (auto *concat = dynamic_cast<const HDLConcatenation *>(e)) {
        for (auto it = concat->operands().begin(); !it.atEnd(); it.next())
            countReads(*it.get());
    }
}

// Descends to the comparisons, whose operands are ordinary expressions again: `s == 1 && !(t !=
// s)` counts s twice and t once. A null condition adds nothing.
void SystemCElementVisitor::TargetGroup::countConditionReads(const HDLBooleanExp *c) {
    if (auto *eq = dynamic_cast<const HDLCmpEqual *>(c)) {
        countReads(eq->lhs());
        countReads(eq->rhs());
    } else if (auto *ne = dynamic_cast<const HDLCmpNotEqual *>(c)) {
        countReads(ne->lhs());
        countReads(ne->rhs());
    } else if (auto *n = dynamic_cast<const HDLBooleanNOT *>(c)) {
        countConditionReads(n->operand());
    } else if (auto *a = dynamic_cast<const HDLBooleanAND *>(c)) {
        countConditionReads(a->lhs());
        countConditionReads(a->rhs());
    } else if (auto *o = dynamic_cast<const HDLBooleanOR *>(c)) {
        countConditionReads(o->lhs());
        countConditionReads(o->rhs());
    }
}

bool SystemCElementVisitor::ReadSetLess::operator()(const std::vector<std::string> &a,
                                                    const std::vector<std::string> &b) const {
    // Size is compared first, so {b} comes before {a, c}, and an empty read set leads. This order
    // fixes the sequence of registrations and bodies and the numbering of processes.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// ---- the statement list ----

void SystemCElementVisitor::fileAssignment(HDLWritableNamedObject *target, Assign *assign) {
    if (!target)
        throw InternalError(kUnit, 150);
    // records_ owns the record from here on; the groups hold plain pointers, which stay valid when
    // the vector grows because only the unique_ptrs move.
    records_.emplace_back(assign);
    TargetGroup &group = targetGroups_[target->name().c_str()];
    group.target = target;
    group.addStatement(assign);
    // The section comment is repeated on each assignment until another level 0 comment replaces
    // it; the subheading is used up by the first assignment that follows it.
    if (!sectionComment_.empty())
        assign->comments.push_back(sectionComment_);
    if (!subheadingComment_.empty()) {
        assign->comments.push_back(subheadingComment_);
        subheadingComment_.clear();
    }
}

void SystemCElementVisitor::VisitHDLAssignment(HDLAssignment *e) {
    fileAssignment(e->target(), new AssignAll(e->value()));
}

void SystemCElementVisitor::VisitHDLPartAssignment(HDLPartAssignment *e) {
    fileAssignment(e->target(), new AssignPart(e->value(), e->range()));
}

void SystemCElementVisitor::VisitHDLBitAssignment(HDLBitAssignment *e) {
    fileAssignment(e->target(), new AssignBit(e->value(), e->index()));
}

void SystemCElementVisitor::VisitHDLCommentLine(HDLCommentLine *e) {
    // Comments are only remembered here, as their place in the output depends on the target of the
    // next assignment. Other levels are dropped.
    if (e->level() == 0)
        sectionComment_ = e->text().c_str();
    else if (e->level() == 1)
        subheadingComment_ = e->text().c_str();
}

void SystemCElementVisitor::VisitHDLEmptyLine(HDLEmptyLine *) {}

void SystemCElementVisitor::VisitHDLStatementList(HDLStatementList *e) {
    for (auto it = e->statements().begin(); !it.atEnd(); it.next())
        visit(*it.get());
    // A target's read set is complete only after its last assignment, so no process can be formed
    // or written before the whole list has been visited.
    formProcesses();
    int counter = 0;
    for (auto &entry : processes_)
        chooseProcessName(entry.second, counter);
    for (const auto &entry : processes_) {
        processNames_.push_back(entry.second.name);
        header_ << '\n';
        writeMethodRegistration(entry.second);
        program_ << '\n';
        writeProcessMethod(entry.second);
    }
}

void SystemCElementVisitor::formProcesses() {
    for (auto &[name, group] : targetGroups_) {
        // The names come out of the ReadMap sorted, so equal sets give equal keys: `x = a & b` and
        // `y = b | a` share one process, `z = a` gets another. Targets assigned only literals or
        // constants meet under the empty key.
        std::vector<std::string> readSet;
        readSet.reserve(group.reads.size());
        for (const auto &read : group.reads)
            readSet.push_back(read.first);
        SystemCProcess &process = processes_[readSet];
        // The pointer holds because a std::map does not move its entries; targetGroups_ must not
        // lose any while the processes are in use.
        process.groups.push_back(&group);
        mergeReads(process.reads, group.reads);
    }
}

void SystemCElementVisitor::chooseProcessName(SystemCProcess &process, int &counter) {
    std::vector<std::string> targets;
    for (const TargetGroup *group : process.groups)
        targets.push_back(group->target->name().c_str());
    std::vector<std::string> readNames;
    for (const auto &read : process.reads)
        readNames.push_back(read.first);

    // The first fitting rule wins, so their order matters. A rule needs its text somewhere in
    // every name, not just at the start. formProcesses gives each process at least one group, but
    // the reads may be empty, hence the extra tests on readNames.
    std::string name;
    if (allContain(targets, "decoded_"))
        name = "decode";
    else if (allContain(targets, "internal_intr_req_"))
        name = "internal_intr_req";
    else if (allContain(targets, "intr_code_detected_"))
        name = "intr_code_detected";
    else if (!readNames.empty() && allContain(readNames, "decout_ctrl_word_"))
        name = "decout_" + lastPart(readNames.front());
    else if (!readNames.empty() && allContain(readNames, "pipereg_enb_"))
        name = "CTRLOUT_UA_PREG_" + lastPart(readNames.front());
    else if (allContain(targets, "bitrange"))
        name = "bitrange_" + (readNames.empty() ? std::string("none") : readNames.front());
    else if (process.groups.size() == 1)
        name = "p_" + targets.front();
    else {
        // The counter advances only for processes that reach this rule: 0 gives `process000`, 12
        // `process012`, 1000 `process1000`. The size test keeps the unsigned 3 - size from
        // wrapping.
        std::string digits = std::to_string(counter++);
        if (digits.size() < 3)
            digits.insert(0, 3 - digits.size(), '0');
        name = "process" + digits;
    }
    // Two processes may follow one naming rule to the same name; a member function name
    // must be unique, so the later one gets a number.
    std::string unique = name;
    // A second `decode` becomes `decode_1`, a third `decode_2`; numbered names are checked against
    // the set as well.
    for (int n = 1; usedProcessNames_.count(unique); ++n)
        unique = name + "_" + std::to_string(n);
    usedProcessNames_.insert(unique);
    process.name = unique;
}

void SystemCElementVisitor::writeMethodRegistration(const SystemCProcess &process) {
    header_ << "      SC_METHOD( " << process.name << " );\n";
    // With no signal to wait for there is no sensitivity list; SystemC still runs the method once
    // at initialization, which is enough for fixed values.
    if (process.reads.empty())
        return;
    header_ << "      sensitive";
    for (const auto &read : process.reads)
        header_ << " << " << read.first;
    header_ << ";\n";
}

void SystemCElementVisitor::writeProcessMethod(const SystemCProcess &process) {
    program_ << "void " << namespaceName_ << "::" << moduleName_ << "::" << process.name
             << "() {\n";
    // The body has a fixed order: copies of targets, copies of signals read repeatedly, the
    // statements, then the write-back of the target copies.
    bool anyTemporary = false;
    std::set<std::string> targetTemporaries;
    for (const TargetGroup *group : process.groups) {
        if (!group->usesTemporary)
            continue;
        const char *target = group->target->name().c_str();
        // The copy starts from the target's present value, so bits that no statement assigns keep
        // it.
        program_ << "  " << systemCTypeName(group->target->type()) << " tmp_" << target << " = "
                 << target << ".read();\n";
        // Remembered so that the next loop does not declare the same tmp_ variable a second time,
        // which would not compile.
        targetTemporaries.insert(target);
        anyTemporary = true;
    }
    if (anyTemporary)
        program_ << '\n';

    bool anyRead = false;
    // The limit of 2 must match the one in writeSignalRead, or the statements would name copies
    // that were never declared.
    for (const auto &[name, info] : process.reads) {
        // A target that the process also reads already has its copy.
        if (info.count < 2 || targetTemporaries.count(name))
            continue;
        program_ << "  " << systemCTypeName(info.type) << " tmp_" << name << " = " << name
                 << ".read();\n";
        anyRead = true;
    }
    if (anyRead)
        program_ << '\n';

    const TargetGroup *previous = nullptr;
    for (const TargetGroup *group : process.groups) {
        // A blank line separates two targets when an if/else stands on either side of the border;
        // plain assignments stay together.
        if (previous && !group->assigns.empty() && !previous->assigns.empty() &&
            (isStatementSelect(previous->assigns.back()->expression) ||
             isStatementSelect(group->assigns.front()->expression)))
            program_ << '\n';
        writeTargetStatements(*group, process);
        previous = group;
    }

    if (anyTemporary)
        program_ << '\n';
    // Each target is written back once, after all statements. A signal shows a written value only
    // after the process has run, so the parts have to be gathered in the variable first.
    for (const TargetGroup *group : process.groups) {
        if (!group->usesTemporary)
            continue;
        const char *target = group->target->name().c_str();
        program_ << "  " << target << ".write( tmp_" << target << " );\n";
    }
    program_ << "}\n";
}

void SystemCElementVisitor::writeTargetStatements(const TargetGroup &group,
                                                  const SystemCProcess &process) {
    // Filing order is kept because a later assignment to the same target overrides or refines an
    // earlier one.
    for (std::size_t i = 0; i < group.assigns.size(); ++i) {
        const Assign &assign = *group.assigns[i];
        for (const std::string &comment : assign.comments)
            program_ << "  // " << comment << '\n';
        writeStatement(process, group, assign);
        if (isStatementSelect(assign.expression) && i + 1 < group.assigns.size())
            program_ << '\n';
    }
}

} // namespace Plg
