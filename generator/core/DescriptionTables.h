// The description model: the process-wide tables that parsing the processor description fills
// and that the checks, the data path and the controller read. Tables own their records.
#ifndef PLG_DESCRIPTIONTABLES_H
#define PLG_DESCRIPTIONTABLES_H

#include "generator/core/InstrBehavior.h"
#include "generator/core/InterruptInfo.h"
#include "generator/core/List.h"
#include "generator/core/Map.h"
#include "generator/core/PortInfo.h"
#include "generator/core/ResourceInfo.h"
#include "generator/core/ResrcPortPair.h"
#include "generator/core/StageInfo.h"
#include "generator/core/String.h"

#include <memory>

namespace Plg {

using ResourceMap = Map<String, ResourceInfo>;
using ExternalConnectionMap = Map<ResrcPortPair, String>;
using FieldList = List<FieldInfo>;
using InstrTypeMap = Map<String, FieldList>;
using InstrMap = Map<String, InstrBehavior>;
using InterruptMap = Map<String, InterruptInfo>;
using InterruptBehaviorMap = Map<String, InterruptBehavior>;

// The pipeline stages, 1-based; null until the grammar reads num_stages.
extern std::unique_ptr<StageInfoTable> stageTable;
// The declared number of stages (1 to 20).
extern int numStages;
// Resources in declaration order.
extern ResourceMap ResourceTable;
// The clock port, the reset port and the further processor ports, in declaration order.
extern List<PortInfo> ExternalPortList;
// (resource, port) -> the processor port it is connected to.
extern ExternalConnectionMap ExternalConnectionTable;
// Instruction formats: type name -> fields in declaration order.
extern InstrTypeMap InstrTypeTable;
// Instructions in declaration order.
extern InstrMap InstrTable;
// Declared interrupts in declaration order.
extern InterruptMap InterruptTable;
// The handling block of each interrupt, in block order.
extern InterruptBehaviorMap InterruptBehaviorTable;

// Empties every table and resets numStages; the model of one description starts from here.
void clearDescriptionModel();

// Appends a processor port to ExternalPortList and to the name index behind
// externalPortExists and findExternalPort.
void appendExternalPort(const PortInfo &port);
// The processor port of that name, or null.
const PortInfo *findExternalPort(const String &name);
bool externalPortExists(const String &name);

// True when an entry 1..count of the stage table has exactly that name.
bool stageNameExists(const String &name);
// The number of stages whose attributes have decode_stage.
int countDecodeStages();
int countInstrRegisters();
int countProgramCounters();
bool resourceExists(const String &name);
bool resourceHasPort(const String &resource, const String &port);
bool instrTypeExists(const String &name);
bool fieldExists(const String &type, const String &field, int fieldType);
// The width of that field, -1 when there is none.
int fieldWidth(const String &type, const String &field, int fieldType);
bool instructionExists(const String &name);
// Adds an entry per opecode and reserved field of the type, in field order, with the field's
// range and literal; nothing when no type has that name.
void initOpcodeTable(OpcodeTable &table, const String &type);

} // namespace Plg

#endif
