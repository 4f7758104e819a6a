/*
 * Builds one top component in memory for the writers to print. Components come from
 * ComponentFactory, ports, signals and constants from HDLNamedObjectFactory, and expressions from
 * HDLElementFactory, all of them shared singletons. The selector and the register are wired by
 * hand through two signals, further components are exposed through ports of the top, and a body of
 * assignments then exercises the expression kinds. Generation of the factory's components comes
 * last, once all of them have been requested.
 */
#include "tests/generator_verilog/VerilogSamples.h"

#include "generator/datapath/ComponentFactory.h"
#include "generator/hdl/HDLElementFactory.h"
#include "generator/hdl/ProcessorFSMComponent.h"
#include "generator/hdl/RegisterComponent.h"
#include "generator/hdl/SelectorComponent.h"

#include <string>

namespace Plg {

namespace {

// A top whose content is put in from outside: buildSampleTop adds the ports, instances and body
// through these helpers.
class SampleTop : public AutoGenComponent {
public:
    using AutoGenComponent::AutoGenComponent;
    // Nothing is left to generate, because buildSampleTop sets the body itself.
    void generate() override {}

    // Creates the port, adds it to the component and returns it, so that the caller can use it in
    // connections and expressions.
    HDLInPort *in(const char *name, const Type &type, int attribute = PORT_DATA) {
        HDLInPort *port = HDLNamedObjectFactory::instance()->createInPort(name, type, attribute);
        addPort(port);
        return port;
    }
    // Outputs are created as PORT_DATA; unlike in(), there is no attribute to choose.
    HDLOutPort *out(const char *name, const Type &type) {
        HDLOutPort *port = HDLNamedObjectFactory::instance()->createOutPort(name, type, PORT_DATA);
        addPort(port);
        return port;
    }

    // Instantiates c with every port joined to a top port INSTANCE_PORT of its direction.
    void expose(const char *instance, Component *c) {
        ComponentInstance record;
        record.name = instance;
        record.component = c;
        for (auto it = c->ports().begin(); !it.atEnd(); it.next()) {
            // A port P of instance UA_PREG01 becomes the top port UA_PREG01_P; the instance prefix
            // keeps equal port names of different instances apart.
            HDLPort *port = *it.get();
            const std::string name = std::string(instance) + "_" + port->name().c_str();
            // Both branches need a common pointer type, hence the cast to the base class. An input
            // passes its attribute on, so a clock or reset stays marked as such at the top;
            // whatever is not DIR_IN becomes an output.
            HDLNamedObject *actual = port->direction() == DIR_IN
                                         ? static_cast<HDLNamedObject *>(
                                               in(name.c_str(), port->type(), port->attribute()))
                                         : out(name.c_str(), port->type());
            record.connections.pushBack(PortConnection{port, actual});
        }
        // The record is added only when its connection list is complete.
        addInstance(record);
    }
};

// The sub-component's own port comes first, the object of the top that it is tied to second.
PortConnection join(HDLPort *port, HDLNamedObject *actual) { return PortConnection{port, actual}; }

} // namespace

// The caller owns the returned top. The sub-components are held through plain pointers obtained
// from the factory.
std::unique_ptr<AutoGenComponent> buildSampleTop() {
    HDLNamedObjectFactory &objects = *HDLNamedObjectFactory::instance();
    HDLElementFactory &elements = *HDLElementFactory::instance();
    ComponentFactory &factory = *ComponentFactory::instance();
    const Type bit(SIG_BIT, Range(0, 0));
    const Type byte(SIG_BITVECTOR, Range(7, 0));
    const Type nibble(SIG_BITVECTOR, Range(3, 0));

    auto owned = std::make_unique<SampleTop>("sample_top");
    SampleTop &top = *owned;
    HDLInPort *clk = top.in("CLK", bit, PORT_CLOCK);
    HDLInPort *rst = top.in("RST", bit, PORT_RESET);
    HDLInPort *enb = top.in("ENB", bit, PORT_CTRL);
    // Two select bits are enough for the three inputs of the selector below.
    HDLInPort *sel = top.in("SEL", Type(SIG_BITVECTOR, Range(1, 0)), PORT_MODECTRL);
    HDLInPort *a = top.in("A", byte);
    HDLInPort *b = top.in("B", byte);
    HDLOutPort *q = top.out("Q", byte);
    HDLOutPort *flags = top.out("FLAGS", nibble);

    // These signals close a loop: mux_out feeds the register, and reg_out returns to the
    // selector's third input, so the register can hold its value. The register in the path keeps
    // the loop from being combinational.
    HDLSignal *muxOut = objects.createSignal("mux_out", byte);
    HDLSignal *regOut = objects.createSignal("reg_out", byte);
    top.addSignal(muxOut);
    top.addSignal(regOut);
    HDLConstant *one = objects.createConstant("K_ONE", byte, "00000001");
    top.addConstant(one);

    SelectorComponent *mux3 = factory.getSelectorComponent(byte, 3);
    ComponentInstance muxInstance;
    muxInstance.name = "UA_MUX00";
    muxInstance.component = mux3;
    // din(0) to din(2) take A, B and the fed-back register value.
    for (PortConnection c : {join(mux3->sel(), sel), join(mux3->din(0), a), join(mux3->din(1), b),
                             join(mux3->din(2), regOut), join(mux3->dout(), muxOut)})
        muxInstance.connections.pushBack(c);
    top.addInstance(muxInstance);

    RegisterComponent *reg8 = factory.getRegisterComponent(byte);
    ComponentInstance regInstance;
    regInstance.name = "UA_PREG00";
    regInstance.component = reg8;
    for (PortConnection c : {join(reg8->clk(), clk), join(reg8->rst(), rst), join(reg8->enb(), enb),
                             join(reg8->din(), muxOut), join(reg8->dout(), regOut)})
        regInstance.connections.pushBack(c);
    top.addInstance(regInstance);

    // From here on the top gains ports as a side effect, after the ones declared above.
    top.expose("UA_MUX01", factory.getSelectorComponent(byte, 2));
    top.expose("UA_MUX02", factory.getSelectorComponent(nibble, 8));
    top.expose("UA_PREG01", factory.getRegisterComponent(bit));
    top.expose("UA_PROCFSM", factory.getProcessorFSMComponent());

    // Q = ((reg_out & ~ A) | {A[3 : 0] , 4'b1010}) ^ K_ONE; FLAGS from comparisons and selects.
    List<HDLStatement *> body;
    body.pushBack(elements.createCommentLine("output logic", 0));
    // The first element forms the high bits: with A = 0x3C the concatenation is 1100 followed by
    // 1010, that is 0xCA.
    List<HDLPrimary *> parts;
    parts.pushBack(elements.createPartSelect(a, Range(3, 0)));
    parts.pushBack(elements.createLiteral(BinLiteral("1010", nibble)));
    // With A = 0x3C and reg_out = 0xFF: ~A is 0xC3, the AND leaves 0xC3, the OR with 0xCA gives
    // 0xCB, and the XOR with K_ONE gives Q = 0xCA.
    body.pushBack(elements.createAssignment(
        q,
        elements.createBitwiseXor(
            elements.createBitwiseOr(
                elements.createBitwiseAnd(elements.createIdentifier(regOut),
                                          elements.createBitwiseNot(elements.createIdentifier(a))),
                elements.createConcatenation(parts)),
            elements.createIdentifier(one))));
    body.pushBack(elements.createEmptyLine());
    // Holds when A equals B, or when their lowest bits differ while ENB is 1. A = 2 and B = 5
    // differ in bit 0, so ENB decides; A = 2 and B = 4 do not, so the result is false for either
    // ENB.
    HDLBooleanExp *same = elements.createBooleanOr(
        elements.createCmpEqual(elements.createIdentifier(a), elements.createIdentifier(b)),
        elements.createBooleanAnd(
            elements.createCmpNotEqual(elements.createBitSelect(a, 0),
                                       elements.createBitSelect(b, 0)),
            elements.createCmpEqual(elements.createIdentifier(enb),
                                    elements.createLiteral(BinLiteral("1", bit)))));
    // Bit 3 here and bits 2 to 0 below drive each bit of FLAGS exactly once.
    body.pushBack(elements.createBitAssignment(
        flags, 3,
        elements.createAlternativeSelect(same, elements.createLiteral(BinLiteral("1", bit)),
                                         elements.createLiteral(BinLiteral("0", bit)))));
    // With reg_out[2:0] = 011 and B = 0x50, B[6:4] is 101 and the result is 110.
    body.pushBack(elements.createPartAssignment(
        flags, Range(2, 0),
        elements.createBitwiseXor(elements.createPartSelect(regOut, Range(2, 0)),
                                  elements.createPartSelect(b, Range(6, 4)))));
    top.setBody(elements.createStatementList(body));

    // Walks the components the factory holds at this point, so the requests above must come first.
    // The top is not among them, as it was created directly.
    for (auto it = factory.components().begin(); !it.atEnd(); it.next())
        (*it.get())->generate();
    return owned;
}

} // namespace Plg
