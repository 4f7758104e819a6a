// The model-database queries of the description front end, behind one small interface.
//
// The description grammar asks the model database for each resource's model path and for two
// texts of the model (its port information and its function conversion text). Each operation
// mirrors one call of the model database library and returns that library's integer result
// code (0 for success), so an implementation over the library is a thin forwarding layer and
// tests can serve fixture texts from memory.
#ifndef PLG_MODELDATABASE_H
#define PLG_MODELDATABASE_H

#include "generator/core/String.h"

namespace Plg {

// Method codes of the model texts that the front end reads.
constexpr int VORN_METHOD_FUNCTION_CONV = 3;
constexpr int VORN_METHOD_PORTINFO = 5;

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
};

} // namespace Plg

#endif
