// The generator's calls of the model database, behind one small interface.
//
// The description front end asks for each resource's model path and two texts of the model
// (its port information and its function conversion text); the writers have the database
// write the instance of each database component. Each operation mirrors one call of the model
// database library and returns that library's integer result code (0 for success), so the
// program's implementation is a thin forwarding layer and tests can serve fixtures from memory.
#ifndef PLG_MODELDATABASE_H
#define PLG_MODELDATABASE_H

#include "generator/core/String.h"

#include <string>
#include <vector>

namespace Plg {

// Method codes of the model texts that the front end reads.
constexpr int VORN_METHOD_FUNCTION_CONV = 3;
constexpr int VORN_METHOD_PORTINFO = 5;

// Design language codes of the model database.
constexpr int LANG_VHDL = 0;
constexpr int LANG_VERILOG = 1;
constexpr int LANG_SYSTEMC = 2;
constexpr int LANG_SYSTEMC_PROGRAM = 3;
constexpr int LANG_SYSTEMC_HEADER = 4;

class ModelDatabase {
public:
    virtual ~ModelDatabase() = default;

    // The model path of a model name (vorn_basic_search).
    virtual int search(const String &modelName, String &modelPath) = 0;
    // The code of a design-level text (vorn_basic_convert_design_level_str).
    virtual int convertDesignLevel(const String &designLevel, int &level) = 0;
    // The size in bytes of a model text for the given method (vorn_basic_get_size_of_object,
    // language 0); the parameter string is checked against the model here.
    virtual int sizeOfObject(int method, const String &modelPath, int level,
                             const String &parameters, int &size) = 0;
    // Fill `buffer` (of `size` bytes) with the port information text (vorn_basic_portinfo).
    virtual int portInfo(char *buffer, int size, const String &modelPath, int level,
                         const String &parameters) = 0;
    // Fill `buffer` with the function conversion text (vorn_basic_function_conv).
    virtual int functionConv(char *buffer, int size, const String &modelPath, int level,
                             const String &parameters) = 0;
    // Sets the library's default design language (VORN_DS_DEFAULT_LANG of the process).
    virtual void setDefaultLanguage(const char *language) = 0;
    // Writes the model's instance text into outputFile (vorn_basic_finstance).
    virtual int writeInstance(const char *outputFile, const String &modelPath, int level,
                              int language, const String &parameters) = 0;
    // The model paths the searches of this run found, in name order; a run's outputs must
    // not land on their model files. None for a database that serves no files.
    virtual std::vector<std::string> modelPathsFound() const { return {}; }
};

// The program's model database: the model database library.
ModelDatabase &defaultModelDatabase();

} // namespace Plg

#endif
