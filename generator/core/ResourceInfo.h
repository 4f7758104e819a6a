// The described resources: the database model of each, its ports and its functions.
#ifndef PLG_RESOURCEINFO_H
#define PLG_RESOURCEINFO_H

#include "generator/core/CtrlProtocol.h"
#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/PortInfo.h"
#include "generator/core/String.h"

#include <memory>

namespace Plg {

// ResourceInfo::usage: the resource class of the declaration.
constexpr int RESUSG_NONE = 0;
constexpr int RESUSG_PROGCOUNTER = 1;
constexpr int RESUSG_INSTRMEMORY = 2;
constexpr int RESUSG_DATAMEMORY = 3;
constexpr int RESUSG_REGFILE = 4;
constexpr int RESUSG_STATUSREG = 5;
constexpr int RESUSG_INSTRREG = 6;
constexpr int RESUSG_FLAGREG = 7;
constexpr int RESUSG_MASKREG = 8;
constexpr int RESUSG_REGISTER = 9;

// The database model chosen for the run's model type.
struct ModelSpec {
    String model;
    String designLevel;
    String parameter;
};

// One function of a database model. Owns its protocol; a copy owns a clone of it.
class FunctionInfo {
public:
    FunctionInfo() = default;
    FunctionInfo(const FunctionInfo &other);
    FunctionInfo &operator=(const FunctionInfo &other);

    // The model ports the function drives, in the order of the function description.
    const List<String> &inputs() const { return inputs_; }
    void setInputs(const List<String> &inputs) { inputs_ = inputs; }
    // The model ports it produces.
    const List<String> &outputs() const { return outputs_; }
    void setOutputs(const List<String> &outputs) { outputs_ = outputs; }
    // Null until set; the function-text reader gives every function a protocol.
    const CtrlProtocol *protocol() const { return protocol_.get(); }
    // Takes ownership; the old protocol is deleted.
    void setProtocol(CtrlProtocol *protocol) { protocol_.reset(protocol); }

private:
    List<String> inputs_;
    List<String> outputs_;
    std::unique_ptr<CtrlProtocol> protocol_;
};

using FunctionInfoTable = Map<String, FunctionInfo>;

struct ResourceInfo {
    ModelSpec modelSpec;
    List<PortInfo> ports;
    FunctionInfoTable functions;
    int usage = RESUSG_NONE;
};

} // namespace Plg

#endif
