/*
 * Builds a multiplexer as a single assignment of nested selections to DOUT. The constructor sizes
 * SEL from the input count, and generate() compares SEL with the code of each input.
 */
#include "generator/hdl/SelectorComponent.h"

#include "generator/core/RunTimeError.h"
#include "generator/core/Utility.h"
#include "generator/hdl/HDLElementFactory.h"

#include <cstdint>
#include <new>

namespace Plg {

namespace {
const char *const kUnit = "Plg_SelectorComponent";
} // namespace

// For n = 5 the powers 1, 2 and 4 are too small and 8 is enough, giving 3. The shift is done in 64
// bits because an n above 2^30 needs 2^31, which an int cannot hold.
int SelectorComponent::selectWidth(int n) {
    if (n < 2)
        throw InternalError(kUnit, 219);
    int width = 0;
    while ((std::int64_t{1} << width) < n)
        ++width;
    return width;
}

SelectorComponent::SelectorComponent(const String &name, const Type &dataType, int inputs)
    : AutoGenComponent(name), dataType_(dataType), inputs_(inputs) {
    // Tested before the array is allocated, so a negative count never reaches new.
    if (inputs < 2)
        throw InternalError(kUnit, 155);
    din_.reset(new (std::nothrow) HDLInPort *[inputs]());
    if (!din_)
        throw MemoryError();
    const Type selType(inputs > 2 ? SIG_BITVECTOR : SIG_BIT, Range(selectWidth(inputs) - 1, 0));

    HDLNamedObjectFactory *objects = HDLNamedObjectFactory::instance();
    addPort(sel_ = objects->createInPort("SEL", selType, PORT_MODECTRL));
    for (int i = 0; i < inputs; ++i) {
        String portName("DIN");
        if (!portName.append(zeroFilledDecimal(i, 0)))
            throw MemoryError();
        addPort(din_[i] = objects->createInPort(portName, dataType, PORT_DATA));
    }
    addPort(dout_ = objects->createOutPort("DOUT", dataType, PORT_DATA));
}

// The code is padded to the width of SEL: with 5 inputs, input 3 gives "011".
BinLiteral SelectorComponent::selectValue(int i) const {
    return BinLiteral(binaryString(i, sel_->type().width()), sel_->type());
}

void SelectorComponent::generate() {
    HDLElementFactory *elements = HDLElementFactory::instance();
    HDLExpression *value =
        elements->createLiteral(BinLiteral(repeatChar('X', dataType_.width()), dataType_));
    // Built from the inside out, so the last input is wrapped first and input 0 ends up outermost.
    // With 3 inputs, SEL 10 falls through two comparisons to DIN2, and 11 reaches the X literal.
    for (int i = inputs_ - 1; i >= 0; --i) {
        HDLCmpEqual *selected = elements->createCmpEqual(elements->createIdentifier(sel_),
                                                         elements->createLiteral(selectValue(i)));
        value =
            elements->createAlternativeSelect(selected, elements->createIdentifier(din_[i]), value);
    }
    List<HDLStatement *> statements;
    if (!statements.pushBack(elements->createAssignment(dout_, value)))
        throw MemoryError();
    setBody(elements->createStatementList(statements));
}

} // namespace Plg
