/*
 * Builds a component whose body is a four-state machine for interrupt entry and instruction fetch.
 * The constructor creates the ports, so they can be used before the body exists; generate() then
 * turns them into a state table and passes it to createStateMachineDesc. Ports, constants and
 * signals come from HDLNamedObjectFactory, which owns them, so the pointers kept here are never
 * deleted here. Output values and output ports are separate lists tied together by position.
 */
#include "generator/hdl/ProcessorFSMComponent.h"

#include "generator/core/RunTimeError.h"
#include "generator/hdl/HDLElementFactory.h"

namespace Plg {

namespace {

// pushBack tells of a failure only through its result; turning that into MemoryError keeps a table
// with a lost element from being used.
template <class T> void append(List<T> &list, const T &element) {
    if (!list.pushBack(element))
        throw MemoryError();
}

BinLiteral bitLiteral(const char *digit) { return BinLiteral(digit, Type(SIG_BIT, Range(0, 0))); }

// Builds the conditions of one state entry; the caller decides which parts are shared.
struct ConditionBuilder {
    HDLElementFactory *elements = HDLElementFactory::instance();

    HDLCmpEqual *equals(HDLIdentifier *id, HDLLiteral *bit) {
        return elements->createCmpEqual(id, bit);
    }
    HDLBooleanAND *both(HDLBooleanExp *a, HDLBooleanExp *b) {
        return elements->createBooleanAnd(a, b);
    }
};

// The digits go in as handling, pending, fetch, the same order as the outputs list in generate();
// change one and the other must follow. "0", "0", "1" sets FETCH_ENB alone.
StateTableEntry entry(HDLConstant *state, const char *handling, const char *pending,
                      const char *fetch) {
    StateTableEntry e;
    e.state = state;
    append(e.outputValues, String(handling));
    append(e.outputValues, String(pending));
    append(e.outputValues, String(fetch));
    return e;
}

void addTransition(StateTableEntry &e, HDLBooleanExp *condition, HDLConstant *next) {
    append(e.transitions, StateTransition{condition, next});
}

} // namespace

// Each port is stored in its member and added in one step, since generate() later works from the
// members.
ProcessorFSMComponent::ProcessorFSMComponent(const String &name) : AutoGenComponent(name) {
    HDLNamedObjectFactory *objects = HDLNamedObjectFactory::instance();
    const Type bit(SIG_BIT, Range(0, 0));
    addPort(clk_ = objects->createInPort("CLK", bit, PORT_CLOCK));
    addPort(rst_ = objects->createInPort("RST", bit, PORT_RESET));
    addPort(intrReq_ = objects->createInPort("INTR_REQ", bit, PORT_CTRL));
    addPort(intrDetect_ = objects->createInPort("INTR_DETECT", bit, PORT_CTRL));
    addPort(intrCancel_ = objects->createInPort("INTR_CANCEL", bit, PORT_CTRL));
    addPort(intrHandling_ = objects->createOutPort("INTR_HANDLING", bit, PORT_CTRL));
    addPort(intrPending_ = objects->createOutPort("INTR_PENDING", bit, PORT_CTRL));
    addPort(fetchEnb_ = objects->createOutPort("FETCH_ENB", bit, PORT_CTRL));
}

void ProcessorFSMComponent::generate() {
    HDLNamedObjectFactory *objects = HDLNamedObjectFactory::instance();
    HDLElementFactory *elements = HDLElementFactory::instance();
    const Type stateType(SIG_BITVECTOR, Range(1, 0));

    // Two bits hold the four codes. All moves between different states in the table change one
    // bit, such as 01 to 11, except ST_INTRPENDING to ST_INTRHANDLE, which goes from 10 to 01.
    HDLConstant *stReset = objects->createConstant("ST_RESET", stateType, "00");
    HDLConstant *stIntrHandle = objects->createConstant("ST_INTRHANDLE", stateType, "01");
    HDLConstant *stNormalExec = objects->createConstant("ST_NORMALEXEC", stateType, "11");
    HDLConstant *stIntrPending = objects->createConstant("ST_INTRPENDING", stateType, "10");
    addConstant(stReset);
    addConstant(stIntrHandle);
    addConstant(stNormalExec);
    addConstant(stIntrPending);
    // Taken after the four addConstant calls, so that the list holds the states; it must stay
    // below them.
    const List<HDLConstant *> states = constants();

    // These are the ports that the transition conditions read. A condition on a further port needs
    // that port added here, because this is the list the machine listens to; the clock is passed
    // on its own.
    List<HDLEventNamedObject *> inputs;
    // append deduces its element type from both arguments, so the port has to be cast to the role
    // pointer first; a plain HDLInPort pointer would not compile.
    for (HDLInPort *port : {rst_, intrReq_, intrDetect_, intrCancel_})
        append(inputs, static_cast<HDLEventNamedObject *>(port));
    List<HDLWritableNamedObject *> outputs;
    for (HDLOutPort *port : {intrHandling_, intrPending_, fetchEnb_})
        append(outputs, static_cast<HDLWritableNamedObject *>(port));

    ConditionBuilder c;
    List<StateTableEntry> table;

    // ST_RESET: one identifier of RST, a literal per comparison.
    StateTableEntry reset = entry(stReset, "0", "0", "0");
    HDLIdentifier *rst = elements->createIdentifier(rst_);
    // RST at 1 holds the machine here. At 0 it goes to ST_INTRHANDLE, not straight to normal
    // execution, so INTR_HANDLING is also raised once after a reset.
    addTransition(reset, c.equals(rst, elements->createLiteral(bitLiteral("1"))), stReset);
    addTransition(reset, c.equals(rst, elements->createLiteral(bitLiteral("0"))), stIntrHandle);
    append(table, reset);

    StateTableEntry handle = entry(stIntrHandle, "1", "0", "0");
    // A null condition stands for a move without a test: whatever the inputs are, ST_NORMALEXEC
    // follows.
    addTransition(handle, nullptr, stNormalExec);
    append(table, handle);

    // ST_NORMALEXEC: identifiers, literals and the INTR_REQ == '0' comparison are shared.
    StateTableEntry normal = entry(stNormalExec, "0", "0", "1");
    {
        HDLIdentifier *req = elements->createIdentifier(intrReq_);
        HDLIdentifier *detect = elements->createIdentifier(intrDetect_);
        HDLLiteral *zero = elements->createLiteral(bitLiteral("0"));
        HDLLiteral *one = elements->createLiteral(bitLiteral("1"));
        HDLCmpEqual *noReq = c.equals(req, zero);
        // INTR_REQ outranks INTR_DETECT: at 1 it leads to ST_INTRHANDLE whatever INTR_DETECT is.
        // With INTR_REQ at 0, INTR_DETECT 1 leads to ST_INTRPENDING and 0 stays. The three
        // conditions exclude each other and cover all four input pairs, so their order does not
        // change the result.
        addTransition(normal, c.equals(req, one), stIntrHandle);
        addTransition(normal, c.both(noReq, c.equals(detect, one)), stIntrPending);
        addTransition(normal, c.both(noReq, c.equals(detect, zero)), stNormalExec);
    }
    append(table, normal);

    // ST_INTRPENDING: identifiers and literals shared, each AND has its own INTR_REQ == '0'.
    StateTableEntry pending = entry(stIntrPending, "0", "1", "0");
    {
        HDLIdentifier *req = elements->createIdentifier(intrReq_);
        HDLIdentifier *cancel = elements->createIdentifier(intrCancel_);
        HDLLiteral *zero = elements->createLiteral(bitLiteral("0"));
        HDLLiteral *one = elements->createLiteral(bitLiteral("1"));
        // INTR_REQ again comes first; without it INTR_CANCEL 0 keeps waiting and 1 returns to
        // ST_NORMALEXEC. Fetch is off in this state, so one of these two inputs has to rise before
        // it resumes.
        addTransition(pending, c.equals(req, one), stIntrHandle);
        addTransition(pending, c.both(c.equals(req, zero), c.equals(cancel, zero)), stIntrPending);
        addTransition(pending, c.both(c.equals(req, zero), c.equals(cancel, one)), stNormalExec);
    }
    append(table, pending);

    // Both signals have the type of the state constants, so a state code fits either one
    // unchanged.
    HDLSignal *current = objects->createSignal("cur_state", stateType);
    HDLSignal *next = objects->createSignal("nxt_state", stateType);
    addSignal(current);
    addSignal(next);

    setBody(elements->createStateMachineDesc(clk_, rst_, current, next, states, inputs, outputs,
                                             table));
}

} // namespace Plg
