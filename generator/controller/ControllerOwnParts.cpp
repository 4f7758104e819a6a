// The controller's own register and state-machine components, for a controller that no data
// path hands shared ones (the controller built alone, as in its tests).
#include "generator/controller/ControllerComponent.h"

#include "generator/core/Utility.h"
#include "generator/hdl/ProcessorFSMComponent.h"
#include "generator/hdl/RegisterComponent.h"

#include <memory>
#include <vector>

namespace Plg {

namespace {

// Hands out raw pointers but keeps ownership, so every component it returns lives only as long as
// this object.
class OwnParts : public ControllerPartSource {
public:
    // Caches by data type: a second request with an equal type returns the first component instead
    // of building another.
    RegisterComponent *registerComponent(const Type &dataType) override {
        auto found = registers_.find(dataType);
        if (!found.atEnd())
            return *found.value();
        String name("plg_register_w");
        if (!name.append(zeroFilledDecimal(dataType.width(), 0)))
            throw MemoryError();
        owned_.push_back(std::make_unique<RegisterComponent>(name, dataType));
        // The pointer stays valid when owned_ grows, because the vector moves the unique_ptrs and
        // not the components.
        auto *component = static_cast<RegisterComponent *>(owned_.back().get());
        if (!registers_.insert(dataType, component))
            throw MemoryError();
        return component;
    }
    ProcessorFSMComponent *processorFsmComponent() override {
        if (!fsm_) {
            owned_.push_back(std::make_unique<ProcessorFSMComponent>("plg_proc_fsm"));
            fsm_ = static_cast<ProcessorFSMComponent *>(owned_.back().get());
        }
        return fsm_;
    }

private:
    // Sole owner of the components; registers_ and fsm_ only point into it.
    std::vector<std::unique_ptr<Component>> owned_;
    Map<Type, RegisterComponent *> registers_;
    ProcessorFSMComponent *fsm_ = nullptr;
};

} // namespace

// Replacing a source destroys the old one, so set it before partSource() has handed out
// components.
void ControllerComponent::setPartSource(std::unique_ptr<ControllerPartSource> source) {
    partSource_ = std::move(source);
}

ControllerPartSource &ControllerComponent::partSource() {
    // A null source, whether never set or set to null, is filled on first use and then kept.
    if (!partSource_)
        partSource_ = std::make_unique<OwnParts>();
    return *partSource_;
}

} // namespace Plg
