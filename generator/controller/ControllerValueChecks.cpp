// Control values of the description must fit their ports: a value of another width would be
// written into the generated model at the wrong width.
#include "generator/controller/ControllerComponent.h"

#include "generator/core/GeneratorErrors.h"

#include <string>

namespace Plg {

void ControllerComponent::checkControlValueWidths() const {
    for (auto res = resources_->begin(); !res.atEnd(); res.next()) {
        for (auto fn = res.value()->functions.begin(); !fn.atEnd(); fn.next()) {
            const CtrlProtocol *protocol = fn.value()->protocol();
            if (!protocol || (protocol->kind() != 1 && protocol->kind() != 2))
                continue;
            const auto &values =
                static_cast<const SingleCycleProtocol *>(protocol)->controlSignals();
            for (auto v = values.begin(); !v.atEnd(); v.next()) {
                const PortInfo *port = findResourcePort(*res.get(), *v.get());
                if (!port || v.value()->length() == port->type().width())
                    continue;
                throw generationError(std::string("function `") + fn.get()->c_str() +
                                      "' of resource `" + res.get()->c_str() +
                                      "' sets control port `" + v.get()->c_str() + "' to \"" +
                                      v.value()->c_str() + "\", which is not " +
                                      std::to_string(port->type().width()) + " bit(s) wide.");
            }
        }
    }
}

} // namespace Plg
