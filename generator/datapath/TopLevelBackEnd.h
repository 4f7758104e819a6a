// The generator's back end over the top-level component: it builds the processor's model
// from the description tables and writes it with the build's writer.
#ifndef PLG_TOPLEVELBACKEND_H
#define PLG_TOPLEVELBACKEND_H

#include "generator/core/ModelBackEnd.h"

namespace Plg {

class HDLWriter;
class TopLevelComponent;

class TopLevelBackEnd : public ModelBackEnd {
public:
    // The writer is not owned and must outlive the back end.
    explicit TopLevelBackEnd(HDLWriter &writer) : writer_(writer) {}

    // Makes the top level from the processor name, its ports and the description tables,
    // then generates it.
    void generate() override;
    void write(const String &outputDir, const String &nameSpace, bool synthesis) override;

private:
    HDLWriter &writer_;
    TopLevelComponent *top_ = nullptr;
};

} // namespace Plg

#endif
