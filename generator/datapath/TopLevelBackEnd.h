// The generator's back end over the top-level component: it builds the processor's model
// from the description tables and writes it with the build's writer.
#ifndef PLG_TOPLEVELBACKEND_H
#define PLG_TOPLEVELBACKEND_H

#include "generator/core/ModelBackEnd.h"
#include "generator/core/RunOutputs.h"

namespace Plg {

class HDLWriter;
class TopLevelComponent;

class TopLevelBackEnd : public ModelBackEnd {
public:
    // The writer and the outputs are not owned and must outlive the back end.
    TopLevelBackEnd(HDLWriter &writer, RunOutputs &outputs) : writer_(writer), outputs_(outputs) {}

    // Makes the top level from the processor name, its ports and the description tables,
    // then generates it.
    void generate() override;
    // Writes the modules with the writer and adds structure.arch to the outputs.
    void write(const String &outputDir, const String &nameSpace, bool synthesis) override;

private:
    HDLWriter &writer_;
    RunOutputs &outputs_;
    TopLevelComponent *top_ = nullptr;
};

} // namespace Plg

#endif
