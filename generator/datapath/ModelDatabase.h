// The model-database calls of database components, in one place for the three writers.
//
// The writers talk to the model database only through this interface; the build's main hands
// them the implementation over the model database library, and tests hand them a fake.
#ifndef PLG_MODELDATABASE_H
#define PLG_MODELDATABASE_H

#include "generator/core/String.h"

#include <string>

namespace Plg {

// Design language codes of the model database.
constexpr int LANG_VHDL = 0;
constexpr int LANG_VERILOG = 1;
constexpr int LANG_SYSTEMC = 2;
constexpr int LANG_SYSTEMC_PROGRAM = 3;
constexpr int LANG_SYSTEMC_HEADER = 4;

class ModelDatabase {
public:
    virtual ~ModelDatabase() = default;

    // Sets the library's default design language (the environment of the process).
    virtual void setDefaultLanguage(const char *language) = 0;
    // The code of a design level text; 0 on success, else the library's error code.
    virtual int convertDesignLevel(const char *text, int &code) = 0;
    // The model path of a model name; 0 on success, else the library's error code.
    virtual int search(const char *modelName, std::string &modelPath) = 0;
    // Writes the model's instance text into outputFile; 0 on success, else an error code.
    virtual int writeInstance(const char *outputFile, const char *modelPath, int designLevel,
                              int language, const char *parameters) = 0;
};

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
// written. Any non-zero result raises GenerationError naming the component, so a file that
// was not written never passes for a finished model.
void writeDatabaseInstance(ModelDatabase &database, const DatabaseInstanceRequest &request);

} // namespace Plg

#endif
