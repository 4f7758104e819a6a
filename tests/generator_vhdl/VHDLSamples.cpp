/*
 * Builds two small components by hand for the writer to print. One has ports and three assignments
 * that place the same kind of conditional expression in different positions; the other has only
 * instances. Neither needs a generate step, since construction already leaves them complete.
 */
#include "tests/generator_vhdl/VHDLSamples.h"

#include "generator/hdl/HDLElementFactory.h"

namespace Plg {

namespace {

// Republishes addPort so that buildSampleSelect can add ports from outside the class.
class SampleSelect : public AutoGenComponent {
public:
    using AutoGenComponent::AutoGenComponent;
    void generate() override {}
    using Component::addPort;
};

// A top that owns its one sub-component.
class SampleShell : public AutoGenComponent {
public:
    // The member empty_ is constructed before this body runs, so its address can be taken here.
    // Both instances refer to that one component.
    SampleShell() : AutoGenComponent("sample_shell"), empty_("sample_empty") {
        for (const char *name : {"U0", "U1"}) {
            ComponentInstance instance;
            instance.name = name;
            instance.component = &empty_;
            addInstance(instance);
        }
    }
    void generate() override {}

private:
    // The instances hold a plain pointer to this member, so it has to live as long as the shell
    // does.
    SampleSelect empty_;
};

} // namespace

std::unique_ptr<AutoGenComponent> buildSampleShell() { return std::make_unique<SampleShell>(); }

std::unique_ptr<AutoGenComponent> buildSampleSelect() {
    HDLNamedObjectFactory &objects = *HDLNamedObjectFactory::instance();
    HDLElementFactory &elements = *HDLElementFactory::instance();
    const Type bit(SIG_BIT, Range(0, 0));
    const Type byte(SIG_BITVECTOR, Range(7, 0));

    auto owned = std::make_unique<SampleSelect>("sample_select");
    SampleSelect &c = *owned;
    HDLInPort *s = objects.createInPort("S", bit, PORT_DATA);
    HDLInPort *t = objects.createInPort("T", bit, PORT_DATA);
    HDLInPort *a = objects.createInPort("A", byte, PORT_DATA);
    HDLInPort *b = objects.createInPort("B", byte, PORT_DATA);
    // The variable is k because c already names the component; the port itself is called C.
    HDLInPort *k = objects.createInPort("C", byte, PORT_DATA);
    HDLOutPort *y = objects.createOutPort("Y", byte, PORT_DATA);
    HDLOutPort *z = objects.createOutPort("Z", byte, PORT_DATA);
    HDLOutPort *w = objects.createOutPort("W", byte, PORT_DATA);
    // The list type is spelled out because input and output pointers have no single deduced
    // element type.
    for (HDLPort *port : std::initializer_list<HDLPort *>{s, t, a, b, k, y, z, w})
        c.addPort(port);

    // Turns a one-bit port into the boolean condition that a select needs, by comparing it with
    // the literal 1.
    auto isOne = [&](HDLInPort *port) {
        return elements.createCmpEqual(elements.createIdentifier(port),
                                       elements.createLiteral(BinLiteral("1", bit)));
    };
    auto id = [&](HDLInPort *port) { return elements.createIdentifier(port); };
    List<HDLStatement *> body;
    // With S = 1, A = 0xF0 and C = 0x3C, Y is 0x30; the select has to be evaluated before the AND.
    body.pushBack(elements.createAssignment(
        y, elements.createBitwiseAnd(elements.createAlternativeSelect(isOne(s), id(a), id(b)),
                                     id(k))));
    // T matters only while S is 1; with S = 0 the result is C.
    body.pushBack(elements.createAssignment(
        z, elements.createAlternativeSelect(
               isOne(s), elements.createAlternativeSelect(isOne(t), id(a), id(b)), id(k))));
    // Here the nested select is the else-branch, so T matters only while S is 0.
    body.pushBack(elements.createAssignment(
        w, elements.createAlternativeSelect(
               isOne(s), id(a), elements.createAlternativeSelect(isOne(t), id(b), id(k)))));
    c.setBody(elements.createStatementList(body));
    return owned;
}

} // namespace Plg
