/*
 * Maps the codes of design levels, languages and estimate kinds to their names, and a language
 * name back to its code. An entry's position in its table is its code, so moving one changes what
 * callers get. The name lookups check the range first and give nullptr outside it.
 */
#include "vornapi/tables.h"

#include "vornapi/vornapi.h"

#include <cstring>
#include <iterator>

namespace vornapi {

namespace {

// Level 0 has the empty string as its name, which callers can tell from the nullptr of a level out
// of range.
const char *const VornDesignLevelTable[kDesignLevelCount] = {
    "", "behavior", "rt", "gate", "dataflow", "structure", "simulation", "cyclesim", "synthesis",
};

const char *const VornDesignLangTable[kDesignLangCount] = {
    "vhdl", "Verilog", "SystemC", "SystemC Program", "SystemC Header",
};

const char *const VornEstType[kEstKindCount] = {
    "shape", "timing", "power", "function_cycle", "function_power",
};

const char *const VornShapeIndexTable[] = {"area", "aspect_ratio", "gate_count", "height", "width"};
const char *const VornTimingIndexTable[] = {"delay", "cycle", "delay_fullpath"};
const char *const VornPowerIndexTable[] = {"static_power", "dynamic_power"};
const char *const VornFunctionCycleIndexTable[] = {"cycle", "latency", "throughput"};
const char *const VornFunctionPowerIndexTable[] = {"power"};

struct IndexTable {
    const char *const *names;
    int count;
};

// Rows stand in the order of VornEstType, as one kind indexes both. Kind 1 is "timing" with three
// names, so estIndexName(1, 2) gives "delay_fullpath" and estIndexName(1, 3) gives nullptr.
const IndexTable kIndexTables[kEstKindCount] = {
    {VornShapeIndexTable, static_cast<int>(std::size(VornShapeIndexTable))},
    {VornTimingIndexTable, static_cast<int>(std::size(VornTimingIndexTable))},
    {VornPowerIndexTable, static_cast<int>(std::size(VornPowerIndexTable))},
    {VornFunctionCycleIndexTable, static_cast<int>(std::size(VornFunctionCycleIndexTable))},
    {VornFunctionPowerIndexTable, static_cast<int>(std::size(VornFunctionPowerIndexTable))},
};

} // namespace

const char *designLevelName(int level) {
    return level >= 0 && level < kDesignLevelCount ? VornDesignLevelTable[level] : nullptr;
}

const char *designLangName(int lang) {
    return lang >= 0 && lang < kDesignLangCount ? VornDesignLangTable[lang] : nullptr;
}

const char *estTypeName(int kind) {
    return kind >= 0 && kind < kEstKindCount ? VornEstType[kind] : nullptr;
}

const char *estIndexName(int kind, int index) {
    // Checked before the row is taken, since the kind indexes kIndexTables itself.
    if (kind < 0 || kind >= kEstKindCount)
        return nullptr;
    const IndexTable &table = kIndexTables[kind];
    return index >= 0 && index < table.count ? table.names[index] : nullptr;
}

} // namespace vornapi

extern "C" VORNAPI_EXPORT int vorn_common_get_design_lang(const char *name) {
    // Every other name, "SystemC Header" included, is code 4.
    if (name) {
        // Compares codes 0 to 3 only, exactly and with case: "Verilog" gives 1, but "verilog"
        // matches none and ends as 4, as a null name does.
        for (int code = 0; code < 4; ++code)
            if (std::strcmp(name, vornapi::designLangName(code)) == 0)
                return code;
    }
    return 4;
}
