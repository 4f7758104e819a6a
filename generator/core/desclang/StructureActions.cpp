// Actions for the description's name, its stages, resources, instruction types and ports.
#include "generator/core/desclang/ParseContext.h"

#include "generator/core/Allocate.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/ModelTextReader.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/TextUtil.h"

#include <cstring>

namespace Plg {

int ParseContext::actDescriptionName(const char *name) {
    descriptionName = name;
    return 0;
}

// Accepts 1 to 20 stages and sizes the stage table. currentStage then serves as the index of the
// next stage to be declared.
int ParseContext::actNumStages(int count) {
    if (count < 1 || count > 20)
        return raise(29);
    numStages = count;
    stageTable = makeOwned<StageInfoTable>(count);
    currentStage = 1;
    return 0;
}

int ParseContext::actStageName(const char *name) {
    if (stageNameExists(name)) {
        errorArguments[0] = name;
        return raise(32);
    }
    return 0;
}

int ParseContext::actStageDecl(const char *name, int kinds) {
    // currentStage is one past the last stage declared: with 5 stages, a sixth declaration finds
    // it at 6 and raises 31.
    if (currentStage > numStages)
        return raise(31);
    stageTable->set(currentStage, StageInfo{name, StageAttributes(kinds)});
    ++currentStage;
    return 0;
}

// Checks the finished section: all announced stages are declared (else 30) and exactly one is a
// decode stage (33 for none, 34 for several). With 5 announced and 4 declared, currentStage is 5
// and 4 < 5 raises 30.
int ParseContext::actStageSection() {
    if (currentStage - 1 < numStages)
        return raise(30);
    const int decodeStages = countDecodeStages();
    if (decodeStages == 0)
        return raise(33);
    if (decodeStages > 1)
        return raise(34);
    return 0;
}

// Fills in the ports and functions of a resource from the model database. The caller must have set
// info.modelSpec. Ports are read first because the function reader is given them; a code from
// either reader is raised with the resource name.
int ParseContext::readResourceModel(const char *name, ResourceInfo &info) {
    const ModelSpec &spec = info.modelSpec;
    int code = readVornPortInfo(db_, info.ports, spec.model, spec.designLevel, spec.parameter);
    if (code == 0)
        code = readVornFunctionDescription(db_, info.functions, info.ports, spec.model,
                                           spec.designLevel, spec.parameter);
    if (code != 0) {
        errorArguments[0] = name;
        return raise(code);
    }
    return 0;
}

int ParseContext::actResourceDecl(const char *name, int usage, const char *model,
                                  const char *simLevel, const char *simParameter,
                                  const char *synLevel, const char *synParameter) {
    if (resourceExists(name)) {
        errorArguments[0] = name;
        return raise(35);
    }
    ResourceInfo info;
    info.modelSpec.model = model;
    // Level and parameter are chosen by the same flag, so they come as a pair from either the
    // synthesis or the simulation side.
    info.modelSpec.designLevel = synthesisModel ? synLevel : simLevel;
    info.modelSpec.parameter = synthesisModel ? synParameter : simParameter;
    info.usage = usage;
    if (int code = readResourceModel(name, info))
        return code;
    if (!ResourceTable.insert(name, info))
        throw MemoryError();
    return 0;
}

// A processor needs exactly one instruction register (42 for none, 43 for several) and exactly one
// program counter (44 and 45).
int ParseContext::actResourceSection() {
    const int instrRegisters = countInstrRegisters();
    if (instrRegisters == 0)
        return raise(42);
    if (instrRegisters > 1)
        return raise(43);
    const int programCounters = countProgramCounters();
    if (programCounters == 0)
        return raise(44);
    if (programCounters > 1)
        return raise(45);
    return 0;
}

// Clears the work values of the previous type, so that its bits and field names don't count
// against this one.
int ParseContext::actTypeName(const char *name) {
    currentTypeName = name;
    // Sized once, at the first type, so instructionWidth must be set by then; later types reuse
    // the vector and only clear its flags.
    if (!fieldBitUsedMade) {
        fieldBitUsed.assign(instructionWidth > 0 ? static_cast<std::size_t>(instructionWidth) : 0,
                            0);
        fieldBitUsedMade = true;
    }
    fieldBitUsed.assign(fieldBitUsed.size(), 0);
    typeHasOpcode = false;
    typeFields.clear();
    typeFieldNames.clear();
    return 0;
}

// Checks one field and leaves it in lastField for actFieldListAppend. The value is null for a
// field without a fixed literal and is then stored as empty bits.
int ParseContext::actField(int fieldType, int msb, int lsb, const char *name,
                           const LiteralValue *value) {
    if (msb < lsb) {
        errorArguments[0] = currentTypeName;
        errorArguments[1] = name;
        return raise(53);
    }
    // Keeps the loop below inside fieldBitUsed: at a width of 32 the highest valid msb is 31.
    if (msb >= instructionWidth) {
        errorArguments[0] = currentTypeName;
        return raise(52);
    }
    // Marks each bit of the field, both ends included: msb 3 and lsb 1 take bits 1, 2 and 3. A bit
    // already marked means that two fields overlap.
    for (int b = lsb; b <= msb; ++b) {
        if (fieldBitUsed[static_cast<std::size_t>(b)]) {
            errorArguments[0] = currentTypeName;
            return raise(50);
        }
        fieldBitUsed[static_cast<std::size_t>(b)] = 1;
    }
    const Range range(msb, lsb);
    if (value && static_cast<long>(std::strlen(value->bits)) != range.width()) {
        errorArguments[0] = currentTypeName;
        errorArguments[1] = name;
        return raise(fieldType == OPECODE ? 63 : 65);
    }
    lastField = FieldInfo{name, range, fieldType, value ? value->bits : ""};
    // A reserved field also satisfies the opcode requirement that actInstrTypeDecl tests.
    if (fieldType == OPECODE || fieldType == RESERVED)
        typeHasOpcode = true;
    return 0;
}

int ParseContext::actFieldListAppend() {
    // The set exists for this test: insert reports false for a name already present in the type,
    // which raises 55. The list keeps the fields in the order they were appended.
    if (!typeFieldNames.insert(lastField.name.c_str()).second) {
        errorArguments[0] = currentTypeName;
        errorArguments[1] = lastField.name;
        return raise(55);
    }
    if (!typeFields.pushBack(lastField))
        throw MemoryError();
    return 0;
}

// Closes a type. The name must be new, an opcode or reserved field must be present, and the fields
// must cover the instruction without gaps. Overlaps were already refused in actField, so each bit
// then belongs to exactly one field.
int ParseContext::actInstrTypeDecl(const char *name) {
    if (instrTypeExists(name))
        return raise(49, {name});
    if (!typeHasOpcode)
        return raise(54, {name});
    for (std::size_t b = 0; b < fieldBitUsed.size(); ++b)
        if (!fieldBitUsed[b])
            return raise(51, {name});
    if (!InstrTypeTable.insert(name, typeFields))
        throw MemoryError();
    return 0;
}

int ParseContext::actTopModule(const char *name) {
    topModuleName = name;
    return 0;
}

// Clock and reset ports are inputs with no resource connection; the attribute passed in tells them
// apart.
int ParseContext::actClockOrResetPort(const char *name, int attribute) {
    if (externalPortExists(name)) {
        errorArguments[0] = name;
        return raise(56);
    }
    currentPortName = name;
    PortInfo port;
    port.setName(name);
    port.setDirection(DIR_IN);
    port.setAttribute(attribute);
    appendExternalPort(port);
    return 0;
}

int ParseContext::actPortOpen(const char *name) {
    // Stored early so that actConnectionTarget can name the port in its messages, before
    // actPortDecl runs.
    currentPortName = name;
    return 0;
}

int ParseContext::actConnectionTarget(const char *resource, const char *port) {
    if (!resourceExists(resource)) {
        errorArguments[0] = currentPortName;
        errorArguments[1] = resource;
        return raise(58);
    }
    // Tested after the resource itself, so an unknown resource raises 58 and only a known one
    // without this port raises 59.
    if (!resourceHasPort(resource, port)) {
        errorArguments[0] = currentPortName;
        errorArguments[1] = resource;
        errorArguments[2] = port;
        return raise(59);
    }
    return 0;
}

// Declares a processor port. Without a range, msb and lsb are ignored and the port keeps its
// default type. A null resource means that the port is not connected and makes it a control port;
// a connected one is a data port.
int ParseContext::actPortDecl(const char *name, bool ranged, int msb, int lsb, int direction,
                              const char *resource, const char *port) {
    if (ranged && msb < lsb) {
        errorArguments[0] = name;
        return raise(57);
    }
    if (externalPortExists(name)) {
        errorArguments[0] = name;
        return raise(56);
    }
    currentPortName = name;
    PortInfo info;
    info.setName(name);
    if (ranged)
        info.setType(Type(SIG_BITVECTOR, Range(msb, lsb)));
    info.setDirection(direction);
    if (resource) {
        info.setAttribute(PORT_DATA);
        // One resource port drives or reads one processor port: a second connection is
        // refused rather than silently dropped.
        const ResrcPortPair pair(resource, port);
        // Looked up by resource and port together, so one resource may connect several of its
        // ports. On a clash, code 67 also names the processor port that holds the connection.
        auto connected = ExternalConnectionTable.find(pair);
        if (!connected.atEnd())
            return raise(67, {String(name), String(resource), String(port), *connected.value()});
        if (!ExternalConnectionTable.insert(pair, String(name)))
            throw MemoryError();
    } else {
        info.setAttribute(PORT_CTRL);
    }
    appendExternalPort(info);
    return 0;
}

} // namespace Plg
