// The parse result of an architecture file: the lists of the model's objects, which it owns.
#ifndef ORDO_ARCHITECTUREFILE_H
#define ORDO_ARCHITECTUREFILE_H

#include "converter/model/ArchInfo.h"
#include "converter/model/BehaviorModel.h"
#include "converter/model/CompilerModel.h"
#include "converter/model/InstructionModel.h"
#include "converter/model/StorageModel.h"

#include <memory>
#include <string>
#include <vector>

namespace ordo {

// What a file may hold: whatever the language reads, or only what ordo-qln's XML document and
// the compiler generator behind it can carry: quoted texts of XML characters, void texts that
// are booleans of the schema, and the fields of an instruction type one below the other from
// its highest bit down, without gap or overlap, as the document gives only their lengths.
enum class ReadRules { Any, Xml };

class ArchitectureFile {
public:
    const std::vector<Storage *> &getStorages() const { return storages; }
    const std::vector<Instruction *> &getInstructions() const { return instructions; }
    const std::vector<InstructionType *> &getInstructionTypes() const { return instructionTypes; }
    const std::vector<DataType *> &getDataTypes() const { return dataTypes; }
    const std::vector<DataStructure *> &getDataStructures() const { return dataStructures; }
    const std::vector<Ckf *> &getCkfs() const { return ckfs; }
    const std::vector<DataTypeMacro *> &getDataTypeMacros() const { return dataTypeMacros; }
    const std::string &getProcessorName() const { return processorName; }
    const std::string &getProcessorNickname() const { return processorNickname; }
    void setProcessorName(const std::string &text) { processorName = text; }
    void setProcessorNickname(const std::string &text) { processorNickname = text; }

    // Reads the architecture file at `path` into this container. Throws orvane::ToolError
    // when the file cannot be opened or read or does not parse.
    void parse(const std::string &path, ReadRules rules = ReadRules::Any);
    // The same on a text in memory.
    void parseText(const std::string &text, ReadRules rules = ReadRules::Any);

    // Creates a model object that lives as long as this container.
    template <class T> T *create() {
        auto object = std::make_unique<T>();
        T *raw = object.get();
        objects.push_back(std::move(object));
        return raw;
    }

    void appendStorage(Storage *object) { storages.push_back(object); }
    void appendInstruction(Instruction *object) { instructions.push_back(object); }
    void appendInstructionType(InstructionType *object) { instructionTypes.push_back(object); }
    void appendDataType(DataType *object) { dataTypes.push_back(object); }
    void appendDataStructure(DataStructure *object) { dataStructures.push_back(object); }
    void appendCkf(Ckf *object) { ckfs.push_back(object); }
    void appendDataTypeMacro(DataTypeMacro *object) { dataTypeMacros.push_back(object); }

private:
    std::vector<std::unique_ptr<ArchInfo>> objects;
    std::vector<Storage *> storages;
    std::vector<Instruction *> instructions;
    std::vector<InstructionType *> instructionTypes;
    std::vector<DataType *> dataTypes;
    std::vector<DataStructure *> dataStructures;
    std::vector<Ckf *> ckfs;
    std::vector<DataTypeMacro *> dataTypeMacros;
    std::string processorName;
    std::string processorNickname;
};

} // namespace ordo

#endif
