/*
 * Sets up a register component in two steps: the constructor creates the ports, giving DIN and
 * DOUT the same data type so that the value passes without conversion, and generate() hands the
 * stored ports to one register description that becomes the body.
 */
#include "generator/hdl/RegisterComponent.h"

#include "generator/hdl/HDLElementFactory.h"

namespace Plg {

RegisterComponent::RegisterComponent(const String &name, const Type &dataType)
    : AutoGenComponent(name), dataType_(dataType) {
    HDLNamedObjectFactory *objects = HDLNamedObjectFactory::instance();
    const Type bit(SIG_BIT, Range(0, 0));
    addPort(clk_ = objects->createInPort("CLK", bit, PORT_CLOCK));
    addPort(rst_ = objects->createInPort("RST", bit, PORT_RESET));
    addPort(enb_ = objects->createInPort("ENB", bit, PORT_CTRL));
    addPort(din_ = objects->createInPort("DIN", dataType, PORT_DATA));
    addPort(dout_ = objects->createOutPort("DOUT", dataType, PORT_DATA));
}

void RegisterComponent::generate() {
    setBody(HDLElementFactory::instance()->createRegisterDesc(clk_, rst_, enb_, din_, dout_));
}

} // namespace Plg
