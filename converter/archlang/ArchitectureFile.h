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

// What the quoted texts of a file may hold: any bytes, or only what an XML document can carry
// (ordo-qln writes them into one; its void texts must then also be booleans of the schema).
enum class QuotedTexts { Any, Xml };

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
    void parse(const std::string &path, QuotedTexts texts = QuotedTexts::Any);
    // The same on a text in memory.
    void parseText(const std::string &text, QuotedTexts texts = QuotedTexts::Any);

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
