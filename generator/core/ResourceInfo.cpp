/*
 * Gives FunctionInfo deep copies: the port lists are copied and the protocol is cloned, so each
 * object deletes its own, and null stays null.
 */
#include "generator/core/ResourceInfo.h"

namespace Plg {

FunctionInfo::FunctionInfo(const FunctionInfo &other)
    : inputs_(other.inputs_), outputs_(other.outputs_),
      protocol_(other.protocol_ ? other.protocol_->clone() : nullptr) {}

FunctionInfo &FunctionInfo::operator=(const FunctionInfo &other) {
    if (this != &other) {
        inputs_ = other.inputs_;
        outputs_ = other.outputs_;
        protocol_.reset(other.protocol_ ? other.protocol_->clone() : nullptr);
    }
    return *this;
}

} // namespace Plg
