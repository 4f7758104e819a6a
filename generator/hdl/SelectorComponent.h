// A multiplexer of 2 or more data inputs with a binary-coded select input.
#ifndef PLG_SELECTORCOMPONENT_H
#define PLG_SELECTORCOMPONENT_H

#include "generator/core/BinLiteral.h"
#include "generator/hdl/Component.h"

#include <memory>

namespace Plg {

// Ports SEL, DIN0 .. DIN(N-1), DOUT. SEL is one bit for two inputs, else a vector of
// selectWidth(N) bits. Select codes N and above give an all-X value.
class SelectorComponent : public AutoGenComponent {
public:
    // Fewer than 2 inputs: InternalError (Plg_SelectorComponent, 155).
    SelectorComponent(const String &name, const Type &dataType, int inputs);

    // DOUT = SEL == code 0 ? DIN0 : (SEL == code 1 ? DIN1 : ... all X).
    void generate() override;

    // The number of select bits for n inputs, the smallest w with 2^w >= n (n from 2, else
    // InternalError line 219).
    static int selectWidth(int n);
    // The select code of input i, typed like SEL.
    BinLiteral selectValue(int i) const;

    const Type &dataType() const { return dataType_; }
    int inputs() const { return inputs_; }
    HDLInPort *sel() const { return sel_; }
    HDLInPort *din(int i) const { return din_[i]; }
    HDLOutPort *dout() const { return dout_; }

private:
    Type dataType_;
    int inputs_;
    HDLInPort *sel_ = nullptr;
    std::unique_ptr<HDLInPort *[]> din_;
    HDLOutPort *dout_ = nullptr;
};

} // namespace Plg

#endif
