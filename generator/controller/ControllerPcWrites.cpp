// The writes of the program counter, found once: branch detection, the delay slots of late
// branches, the slot marks and the interrupt pipeline's slot requests all start from this
// list, and the last two from the stages of the branches with delay slots found with it.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerTables.h"

#include <set>

namespace Plg {

const ControllerComponent::PcWrites &ControllerComponent::pcWrites() {
    if (pcWritesFound_)
        return pcWrites_;
    forEachStageCalls(*instructions_, [&](const String &instruction, int stage,
                                          const List<FuncExecInfo> &calls) {
        for (auto call = calls.begin(); !call.atEnd(); call.next())
            if (call.get()->resource == pcResourceName() && call.get()->function == String("write"))
                pcWrites_.writes.push_back(PcWrite{instruction, stage, call.get()});
    });
    // With delay slots, a taken branch has slots behind it in every stage that writes the
    // program counter but the first, which has no stage behind it.
    std::set<int> slotBranches;
    if (numDelayedSlots() > 0)
        for (const PcWrite &write : pcWrites_.writes)
            if (write.stage >= 2)
                slotBranches.insert(write.stage);
    pcWrites_.slotBranchStages.assign(slotBranches.begin(), slotBranches.end());
    pcWritesFound_ = true;
    return pcWrites_;
}

} // namespace Plg
