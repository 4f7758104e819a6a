// Where the data-flow graph meets the controller: the graph's variable tables and its selector
// and register resources, converted into the plain records the controller works on. The
// controller never reads graph objects itself.
#ifndef PLG_CONTROLLERDATAPATHLINKS_H
#define PLG_CONTROLLERDATAPATHLINKS_H

#include "generator/controller/ControllerComponent.h"
#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/String.h"

#include <memory>

namespace Plg {

class DFGVarTableCollection;
class DFGVarTable;
struct DFGSource;

// The controller's own copies of the per-instruction and per-routine variable tables, so that
// the graph may destroy its maps once it is built.
std::unique_ptr<ConditionBindings>
copyConditionBindings(const Map<String, DFGVarTableCollection> &instrVarTables,
                      const Map<String, DFGVarTable> &xcptVarTables);

// The controller's requests, taking the graph's selector and register resources.
void requestMergeSelectControl(ControllerComponent &controller, DFGSelectorResource *selector);
void requestRegisterEnableControl(ControllerComponent &controller, DFGRegisterResource *reg);
// inputs: one instruction map per selector input, in input order.
void requestStageSelectControl(ControllerComponent &controller, DFGSelectorResource *selector,
                               const List<Map<String, List<DFGSource>>> &inputs, int stage);
// stages: use stage -> edges of that stage; the k-th stage entry feeds selector input k.
void requestInstrSelectControl(ControllerComponent &controller, DFGSelectorResource *selector,
                               const Map<int, List<Map<String, List<DFGSource>>>> &stages);
// inputs: one routine map per selector input, in input order.
void requestXcptSelectControl(ControllerComponent &controller, DFGSelectorResource *selector,
                              const List<Map<String, List<DFGSource>>> &inputs);

} // namespace Plg

#endif
