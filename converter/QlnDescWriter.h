// The writer of the XML processor description: a fixed register model, one insn element per
// instruction that a compiler-known function stands for, and the debugger register numbers.
#ifndef ORDO_QLNDESCWRITER_H
#define ORDO_QLNDESCWRITER_H

#include "converter/model/ArchInfo.h"

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ordo {

std::string lowerCaseCopy(const std::string &text);
// The value of a string of binary digits, accumulated in 32 bits.
std::int32_t binaryToInt(const std::string &text);
const char *getFieldTypeName(int kind);
const char *getElementName(int element);
// The functions whose instructions the description holds, in its order: an instruction is
// written once, for the first function that names it.
std::vector<Ckf *> describedFunctions(const std::vector<Ckf *> &ckfs);

class QlnDescVisitor : public ArchInfoVisitor {
public:
    explicit QlnDescVisitor(std::ostream &stream) : out(stream) {}
    void Visitinstruction(Instruction *instruction) override;
    void VisitCkf(Ckf *ckf) override;
    void VisitCkfOperand(CkfOperand *operand) override;
    // The writer visits bit fields with their index; the visitor's own form stays visible.
    using ArchInfoVisitor::VisitBitField;
    void VisitBitField(BitField *field, int index);
    void writeRegisterNumber(Storage *storage, int &counter);

private:
    std::ostream &indented();

    std::ostream &out;
    int indentation = 2;
    std::string fieldValue;
};

class QlnDescWriter {
public:
    // Composes the whole body in memory; throws orvane::ToolError on a model it cannot write.
    QlnDescWriter(std::ostream &output, const std::string &processorName,
                  const std::string &nickname, const std::vector<Storage *> &storages,
                  const std::vector<Ckf *> &ckfs);
    // Copies the composed body to the output, followed by a newline.
    void flush();

private:
    std::ostream &output;
    std::ostringstream body;
};

} // namespace ordo

#endif
