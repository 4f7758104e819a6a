/*
 * Holds the global tables of the processor description and answers lookups on them. Most queries
 * search a table directly, but external ports go through a name index kept beside
 * ExternalPortList, which is brought up to date when the list's length differs from the indexed
 * count. clearDescriptionModel must run before another description is read, and the stage queries
 * need stageTable to be set afterwards.
 */
#include "generator/core/DescriptionTables.h"

#include "generator/core/RunTimeError.h"

#include <string>
#include <unordered_map>

namespace Plg {

std::unique_ptr<StageInfoTable> stageTable;
int numStages = 1;
ResourceMap ResourceTable;
List<PortInfo> ExternalPortList;
ExternalConnectionMap ExternalConnectionTable;
InstrTypeMap InstrTypeTable;
InstrMap InstrTable;
InterruptMap InterruptTable;
InterruptBehaviorMap InterruptBehaviorTable;

namespace {

// Name index of ExternalPortList (copies of the ports, which never change once appended); rebuilt
// whenever the list was changed behind its back.
struct ExternalPortIndex {
    std::unordered_map<std::string, PortInfo> byName;
    int indexedCount = 0;

    void rebuild() {
        byName.clear();
        // emplace does not replace an existing key, so the first port of a duplicated name stays
        // in the index.
        for (auto it = ExternalPortList.begin(); !it.atEnd(); it.next())
            byName.emplace(it.get()->name().c_str(), *it.get());
        indexedCount = ExternalPortList.size();
    }
};

ExternalPortIndex &externalPortIndex() {
    static ExternalPortIndex index;
    return index;
}

// Name and kind must both match: a field of the right name but another type counts as absent, as
// does an unknown instruction type.
const FieldInfo *findField(const String &type, const String &field, int fieldType) {
    const FieldList *fields = InstrTypeTable.find(type).value();
    if (!fields)
        return nullptr;
    for (auto it = fields->begin(); !it.atEnd(); it.next())
        if (it.get()->name == field && it.get()->type == fieldType)
            return it.get();
    return nullptr;
}

int countResources(int usage) {
    int count = 0;
    for (auto it = ResourceTable.begin(); !it.atEnd(); it.next())
        if (it.value()->usage == usage)
            ++count;
    return count;
}

} // namespace

void clearDescriptionModel() {
    stageTable.reset();
    numStages = 1;
    ResourceTable.clear();
    ExternalPortList.clear();
    ExternalConnectionTable.clear();
    InstrTypeTable.clear();
    InstrTable.clear();
    InterruptTable.clear();
    InterruptBehaviorTable.clear();
    // Resets the indexed count too. Otherwise, after three old ports, three new ones pushed
    // straight onto the list would match the old count and lookups would return the old ports.
    externalPortIndex().rebuild();
}

void appendExternalPort(const PortInfo &port) {
    ExternalPortIndex &index = externalPortIndex();
    // Must come before the push: afterwards the count is set to the new size, which would hide
    // ports added directly to the list.
    if (index.indexedCount != ExternalPortList.size())
        index.rebuild();
    if (!ExternalPortList.pushBack(port))
        throw MemoryError();
    // Keeps the first port of a name, as a walk from the head would find it.
    index.byName.emplace(port.name().c_str(), port);
    index.indexedCount = ExternalPortList.size();
}

const PortInfo *findExternalPort(const String &name) {
    ExternalPortIndex &index = externalPortIndex();
    if (index.indexedCount != ExternalPortList.size())
        index.rebuild();
    auto found = index.byName.find(name.c_str());
    // The pointer leads to the index's copy, not to the list element. Later insertions leave it
    // valid, but a rebuild or clearDescriptionModel does not, so don't keep it.
    return found == index.byName.end() ? nullptr : &found->second;
}

bool externalPortExists(const String &name) { return findExternalPort(name) != nullptr; }

bool stageNameExists(const String &name) {
    // Stages are numbered from 1, so the count itself is a valid index. stageTable is dereferenced
    // unchecked and must not be null here.
    for (int i = 1; i <= stageTable->count(); ++i)
        if (stageTable->get(i)->name == name)
            return true;
    return false;
}

int countDecodeStages() {
    int count = 0;
    for (int i = 1; i <= stageTable->count(); ++i)
        if (stageTable->get(i)->attributes.has(STAGE_DECODE))
            ++count;
    return count;
}

int countInstrRegisters() { return countResources(RESUSG_INSTRREG); }
int countProgramCounters() { return countResources(RESUSG_PROGCOUNTER); }

bool resourceExists(const String &name) { return !ResourceTable.find(name).atEnd(); }

bool resourceHasPort(const String &resource, const String &port) {
    const ResourceInfo *info = ResourceTable.find(resource).value();
    if (!info)
        return false;
    for (auto it = info->ports.begin(); !it.atEnd(); it.next())
        if (it.get()->name() == port)
            return true;
    return false;
}

bool instrTypeExists(const String &name) { return !InstrTypeTable.find(name).atEnd(); }

bool fieldExists(const String &type, const String &field, int fieldType) {
    return findField(type, field, fieldType) != nullptr;
}

int fieldWidth(const String &type, const String &field, int fieldType) {
    const FieldInfo *f = findField(type, field, fieldType);
    return f ? f->range.width() : -1;
}

bool instructionExists(const String &name) { return !InstrTable.find(name).atEnd(); }

void initOpcodeTable(OpcodeTable &table, const String &type) {
    const FieldList *fields = InstrTypeTable.find(type).value();
    if (!fields)
        return;
    for (auto it = fields->begin(); !it.atEnd(); it.next()) {
        const FieldInfo &f = *it.get();
        // Fields of other kinds are passed over, as only these two carry a literal into the table.
        if (f.type == OPECODE || f.type == RESERVED)
            table.insert(f.name, OpcodeValue{f.range, f.literal});
    }
}

} // namespace Plg
