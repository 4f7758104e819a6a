// The writes of the program counter, found once: branch detection, the delay slots of late
// branches, the slot marks and the interrupt pipeline's slot requests all start from this
// list.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerTables.h"

#include <set>

namespace Plg {

const std::vector<ControllerComponent::PcWrite> &ControllerComponent::pcWrites() {
    if (pcWritesFound_)
        return pcWrites_;
    forEachStageCalls(*instructions_, [&](const String &instruction, int stage,
                                          const List<FuncExecInfo> &calls) {
        for (auto call = calls.begin(); !call.atEnd(); call.next())
            if (call.get()->resource == pcResourceName() && call.get()->function == String("write"))
                pcWrites_.push_back(PcWrite{instruction, stage, call.get()});
    });
    pcWritesFound_ = true;
    return pcWrites_;
}

// With delay slots, the stages where a taken branch has slots behind it: every stage that
// writes the program counter but the first, which has no stage behind it.
std::vector<int> ControllerComponent::slotBranchStages() {
    std::set<int> stages;
    if (numDelayedSlots() > 0)
        for (const PcWrite &write : pcWrites())
            if (write.stage >= 2)
                stages.insert(write.stage);
    return std::vector<int>(stages.begin(), stages.end());
}

} // namespace Plg
