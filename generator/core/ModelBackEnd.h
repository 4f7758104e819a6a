// What the driver hands over to once the front end and the checks are through: each build of
// the generator brings its own back end, made from its writer.
#ifndef PLG_MODELBACKEND_H
#define PLG_MODELBACKEND_H

#include "generator/core/String.h"

namespace Plg {

// What follows the front end and the checks: building the RTL model of the description and
// writing it with the build's writer. Either operation may throw RunTimeError.
class ModelBackEnd {
public:
    virtual ~ModelBackEnd() = default;

    // Makes the top-level component from the description model and generates it.
    virtual void generate() = 0;

    // Writes the generated model into outputDir with the build's writer.
    virtual void write(const String &outputDir, const String &nameSpace, bool synthesis) = 0;
};

} // namespace Plg

#endif
