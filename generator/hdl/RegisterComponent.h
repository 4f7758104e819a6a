// A clocked register of one data type with reset and enable.
#ifndef PLG_REGISTERCOMPONENT_H
#define PLG_REGISTERCOMPONENT_H

#include "generator/hdl/Component.h"

namespace Plg {

// Ports CLK, RST, ENB (one bit each), DIN and DOUT (the data type).
class RegisterComponent : public AutoGenComponent {
public:
    RegisterComponent(const String &name, const Type &dataType);

    // The body is one register description over the five ports.
    void generate() override;

    const Type &dataType() const { return dataType_; }
    HDLInPort *clk() const { return clk_; }
    HDLInPort *rst() const { return rst_; }
    HDLInPort *enb() const { return enb_; }
    HDLInPort *din() const { return din_; }
    HDLOutPort *dout() const { return dout_; }

private:
    Type dataType_;
    HDLInPort *clk_, *rst_, *enb_, *din_;
    HDLOutPort *dout_;
};

} // namespace Plg

#endif
