// Refusal of an instruction register that the decode stage cannot read its own instruction
// from. The register holds the word of the instruction that last left the stage writing it, so
// it holds the decode stage's instruction only when that stage is the next one: written
// earlier, a younger instruction has overwritten it by the time the decode stage reads it;
// written only from the decode stage on, it still holds an older instruction's word.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerTables.h"
#include "generator/core/GeneratorErrors.h"

#include <string>

namespace Plg {

void ControllerComponent::checkInstructionRegisterWrites() {
    const String &ir = irInput_.second().resource();
    const int d = decodeStageIndex();
    // The earliest write, and who makes it.
    int first = 0;
    String writer;
    forEachStageCalls(
        *instructions_, [&](const String &instruction, int stage, const List<FuncExecInfo> &calls) {
            for (auto call = calls.begin(); !call.atEnd(); call.next())
                if (call.get()->resource == ir && call.get()->function == String("write") &&
                    (first == 0 || stage < first)) {
                    first = stage;
                    writer = instruction;
                }
        });
    if (first == 0 || first == d - 1)
        return;
    std::string message = std::string("the instruction register `") + ir.c_str() +
                          "' is written in stage `" + stageName(first).c_str() + "' (by `" +
                          writer.c_str() + "'), ";
    if (first < d - 1)
        message += std::to_string(d - first) + " stages before the decode stage `" +
                   stageName(d).c_str() +
                   "', which then reads a younger instruction from it: write it in stage `" +
                   stageName(d - 1).c_str() + "', the stage right before the decode stage.";
    else
        message += std::string("not before the decode stage `") + stageName(d).c_str() +
                   "', which then reads an older instruction from it: " +
                   (d == 1 ? std::string("make a later stage the decode stage and write the "
                                         "register in the stage right before it.")
                           : std::string("write it in stage `") + stageName(d - 1).c_str() +
                                 "', the stage right before the decode stage.");
    throw generationError(message);
}

} // namespace Plg
