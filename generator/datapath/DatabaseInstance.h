// The model-database calls of database components, in one place for the three writers.
//
// The writers talk to the model database only through ModelDatabase; the build's main hands
// them the program's database, and tests hand them a fake.
#ifndef PLG_DATABASEINSTANCE_H
#define PLG_DATABASEINSTANCE_H

#include "generator/core/ModelDatabase.h"
#include "generator/core/RunOutputs.h"

namespace Plg {

// One database instance to be written.
struct DatabaseInstanceRequest {
    const char *defaultLanguage; // the value of the library's default design language
    String outputFile;           // the file to write, already built from directory and name
    String name;                 // the component (module) name
    String modelName;
    String designLevel;
    int language;   // LANG_*
    String options; // the parameter string handed to the library
};

// Sets the default language, converts the level, finds the model and has the instance
// written into a scratch file beside the output, whose text then becomes one of the run's
// outputs. Any non-zero result raises a generation error naming the component, so a file that
// was not written never passes for a finished model.
void writeDatabaseInstance(ModelDatabase &database, RunOutputs &outputs,
                           const DatabaseInstanceRequest &request);

} // namespace Plg

#endif
