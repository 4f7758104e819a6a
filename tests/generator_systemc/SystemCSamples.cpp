/*
 * Assembles a complete component by hand, with no generator run behind it, so that a writer can be
 * given expressions of chosen widths and shapes. The small component class creates ports and
 * enters them in its own port list, while signals and constants are made by the object factory and
 * added one by one. The statements then refer to those objects by pointer, are collected in order
 * and become the body as the last step. Both factories are process-wide instances; the caller
 * receives ownership of the component.
 */
#include "tests/generator_systemc/SystemCSamples.h"

#include "generator/hdl/HDLElementFactory.h"

#include <string>

namespace Plg {

namespace {

class WideTop : public AutoGenComponent {
public:
    using AutoGenComponent::AutoGenComponent;
    // Does nothing, because the body is supplied from outside through setBody.
    void generate() override {}

    // Creating a port does not enter it in the component, so addPort has to follow. The pointer is
    // returned for use in the statements.
    HDLInPort *in(const char *name, const Type &type) {
        HDLInPort *port = HDLNamedObjectFactory::instance()->createInPort(name, type, PORT_DATA);
        addPort(port);
        return port;
    }
    HDLOutPort *out(const char *name, const Type &type) {
        HDLOutPort *port = HDLNamedObjectFactory::instance()->createOutPort(name, type, PORT_DATA);
        addPort(port);
        return port;
    }
};

// The highest bit is width - 1, so vector(8) gives Range(7, 0). The width must be at least 1.
Type vector(int width) { return Type(SIG_BITVECTOR, Range(width - 1, 0)); }

} // namespace

std::unique_ptr<AutoGenComponent> buildWideTop() {
    HDLNamedObjectFactory &objects = *HDLNamedObjectFactory::instance();
    HDLElementFactory &e = *HDLElementFactory::instance();
    const Type bit(SIG_BIT, Range(0, 0));

    auto owned = std::make_unique<WideTop>("wide_top");
    WideTop &top = *owned;
    HDLInPort *wide = top.in("WIDE", vector(100));
    HDLInPort *a = top.in("A", vector(8));
    HDLInPort *s = top.in("S", bit);
    HDLOutPort *low = top.out("LOW", vector(8));
    HDLOutPort *all = top.out("ALL", vector(100));
    HDLOutPort *joined = top.out("JOINED", vector(108));
    HDLOutPort *mixed = top.out("MIXED", vector(8));
    HDLOutPort *flag = top.out("FLAG", bit);
    HDLOutPort *big = top.out("BIG", vector(72));
    HDLOutPort *nibble = top.out("NIBBLE", vector(4));
    HDLSignal *bitrangeA = objects.createSignal("bitrange_a", vector(4));
    HDLSignal *bitrangeB = objects.createSignal("bitrange_b", vector(4));
    top.addSignal(bitrangeA);
    top.addSignal(bitrangeB);
    HDLConstant *on = objects.createConstant("K_ON", bit, "1");
    HDLConstant *ten = objects.createConstant("K_TEN", vector(4), "1010");
    HDLConstant *huge = objects.createConstant("K_HUGE", vector(72), std::string(72, '1').c_str());
    top.addConstant(on);
    top.addConstant(ten);
    top.addConstant(huge);

    List<HDLStatement *> body;
    body.pushBack(e.createCommentLine("wide values", 0));
    // Bits 71 to 64 are the eight that lie just above the lowest 64-bit word.
    body.pushBack(e.createAssignment(low, e.createPartSelect(wide, Range(71, 64))));
    body.pushBack(e.createAssignment(all, e.createPartSelect(wide, Range(99, 0))));
    // The widths add up to JOINED: 100 bits of WIDE, 6 from A(7:2), 1 from A(1) and 1 from S make
    // 108. A change to one part needs the same change to the port.
    List<HDLPrimary *> parts;
    parts.pushBack(e.createIdentifier(wide));
    parts.pushBack(e.createPartSelect(a, Range(7, 2)));
    parts.pushBack(e.createBitSelect(a, 1));
    parts.pushBack(e.createIdentifier(s));
    body.pushBack(e.createAssignment(joined, e.createConcatenation(parts)));
    // Eight digits and 64 zeros make the 72 that BIG needs. The single 1 is bit 64, the first that
    // a 64-bit integer cannot hold.
    std::string bigDigits = "00000001" + std::string(64, '0');
    body.pushBack(e.createAssignment(
        big,
        e.createAlternativeSelect(e.createCmpEqual(e.createIdentifier(s), e.createIdentifier(on)),
                                  e.createLiteral(BinLiteral(bigDigits.c_str(), vector(72))),
                                  e.createIdentifier(huge))));
    // Four one-bit parts of different kinds fill NIBBLE: a port, a constant, a literal and a bit
    // select.
    List<HDLPrimary *> bits;
    bits.pushBack(e.createIdentifier(s));
    bits.pushBack(e.createIdentifier(on));
    bits.pushBack(e.createLiteral(BinLiteral("0", bit)));
    bits.pushBack(e.createBitSelect(a, 0));
    body.pushBack(e.createAssignment(nibble, e.createConcatenation(bits)));
    body.pushBack(e.createCommentLine("whole, then in part", 1));
    // The order of these three statements decides the result. MIXED first gets the inverse of A,
    // then bits 3 to 0 become 1010 and bit 7 becomes S, so only bits 6 to 4 keep the inverse.
    body.pushBack(e.createAssignment(mixed, e.createBitwiseNot(e.createIdentifier(a))));
    body.pushBack(e.createPartAssignment(mixed, Range(3, 0), e.createIdentifier(ten)));
    body.pushBack(e.createBitAssignment(mixed, 7, e.createIdentifier(s)));
    // FLAG is 1 when the low byte of WIDE differs from A and its top byte, bits 99 to 92, is all
    // ones.
    body.pushBack(e.createAssignment(
        flag,
        e.createAlternativeSelect(
            e.createBooleanAnd(
                e.createCmpNotEqual(e.createPartSelect(wide, Range(7, 0)), e.createIdentifier(a)),
                e.createCmpEqual(e.createPartSelect(wide, Range(99, 92)),
                                 e.createLiteral(BinLiteral("11111111", vector(8))))),
            e.createLiteral(BinLiteral("1", bit)), e.createLiteral(BinLiteral("0", bit)))));
    // Both processes are named after their smallest read name, A.
    body.pushBack(e.createAssignment(bitrangeA, e.createPartSelect(a, Range(3, 0))));
    body.pushBack(
        e.createAssignment(bitrangeB, e.createBitwiseAnd(e.createPartSelect(a, Range(7, 4)),
                                                         e.createPartSelect(wide, Range(3, 0)))));
    top.setBody(e.createStatementList(body));
    return owned;
}

} // namespace Plg
