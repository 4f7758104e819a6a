// The processor state machine "plg_proc_fsm": reset, interrupt entry, normal execution and
// pending interrupt, driving instruction fetch.
#ifndef PLG_PROCESSORFSMCOMPONENT_H
#define PLG_PROCESSORFSMCOMPONENT_H

#include "generator/hdl/Component.h"

namespace Plg {

class ProcessorFSMComponent : public AutoGenComponent {
public:
    explicit ProcessorFSMComponent(const String &name);

    // Appends the four state constants and the two state signals and sets the state-machine
    // body; meant to run once.
    void generate() override;

    HDLInPort *clk() const { return clk_; }
    HDLInPort *rst() const { return rst_; }
    HDLInPort *intrReq() const { return intrReq_; }
    HDLInPort *intrDetect() const { return intrDetect_; }
    HDLInPort *intrCancel() const { return intrCancel_; }
    HDLOutPort *intrHandling() const { return intrHandling_; }
    HDLOutPort *intrPending() const { return intrPending_; }
    HDLOutPort *fetchEnb() const { return fetchEnb_; }

private:
    HDLInPort *clk_, *rst_, *intrReq_, *intrDetect_, *intrCancel_;
    HDLOutPort *intrHandling_, *intrPending_, *fetchEnb_;
};

} // namespace Plg

#endif
