// Finding or making one level of the controller's nested tables; walking the instructions'
// calls.
#ifndef PLG_CONTROLLERTABLES_H
#define PLG_CONTROLLERTABLES_H

#include "generator/core/DescriptionTables.h"
#include "generator/core/Map.h"
#include "generator/core/RunTimeError.h"

namespace Plg {

// The value stored under key, inserted empty when missing. A level that is still missing
// after its insertion (no memory for the entry) raises InternalError with the given line.
template <class K, class V> V &tableSlot(Map<K, V> &map, const K &key, int line) {
    auto it = map.find(key);
    if (it.atEnd()) {
        map.insert(key, V());
        it = map.find(key);
        if (it.atEnd())
            throw InternalError("Plg_ControllerComponent", line);
    }
    return *it.value();
}

// Each instruction's calls of each stage that has calls, in the instructions' order.
template <class Visit> void forEachStageCalls(const InstrMap &instructions, Visit visit) {
    for (auto instr = instructions.begin(); !instr.atEnd(); instr.next()) {
        const StageFuncExecTable &table = instr.value()->funcExecs();
        for (int stage = 1; stage <= table.count(); ++stage)
            if (const List<FuncExecInfo> *calls = table.get(stage))
                visit(*instr.get(), stage, *calls);
    }
}

} // namespace Plg

#endif
