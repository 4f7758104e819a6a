// The writes of the program counter, found once: branch detection, the delay slots of late
// branches, the slot marks and the interrupt pipeline all start from this list.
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

std::vector<int> ControllerComponent::pcWriteStages() {
    std::set<int> stages;
    for (const PcWrite &write : pcWrites())
        stages.insert(write.stage);
    return std::vector<int>(stages.begin(), stages.end());
}

} // namespace Plg
