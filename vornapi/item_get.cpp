// The vorn_basic_get_<item> family: one item of a model copied into a named file.
#include "vornapi/guarded_call.h"
#include "vornapi/model_file.h"

// Defines one exported function whose item kind is fixed at compile time; the other arguments go
// through unchanged. For example vorn_basic_get_shape(out, path, 2) calls
// vorn_common_exec_management_get(out, path, VORN_ITEM_SHAPE, 2), and an allocation that fails
// inside it comes back as VORN_E_MEMORY.
#define VORN_GET_ITEM(function, kind)                                                              \
    VORNAPI_EXPORT int function(const char *out_file, const char *model_path, int level) {         \
        return vornapi::guardedCall(                                                               \
            [&] { return vorn_common_exec_management_get(out_file, model_path, kind, level); });   \
    }

extern "C" {

// The macro has to be used inside extern "C", which keeps the exported names plain. Function names
// and kinds do not always match word for word: param_info reads VORN_ITEM_PARAMETER, portinfo
// VORN_ITEM_FUNCTION_PORT and testvector VORN_ITEM_TESTVECTOR_SCRIPT, so the kind is spelled out
// on each line.
VORN_GET_ITEM(vorn_basic_get_version, VORN_ITEM_VERSION)
VORN_GET_ITEM(vorn_basic_get_author, VORN_ITEM_AUTHOR)
VORN_GET_ITEM(vorn_basic_get_affiliation, VORN_ITEM_AFFILIATION)
VORN_GET_ITEM(vorn_basic_get_param_info, VORN_ITEM_PARAMETER)
VORN_GET_ITEM(vorn_basic_get_instance, VORN_ITEM_INSTANCE)
VORN_GET_ITEM(vorn_basic_get_testvector, VORN_ITEM_TESTVECTOR_SCRIPT)
VORN_GET_ITEM(vorn_basic_get_synthesis_script, VORN_ITEM_SYNTHESIS_SCRIPT)
VORN_GET_ITEM(vorn_basic_get_function_description, VORN_ITEM_FUNCTION_DESCRIPTION)
VORN_GET_ITEM(vorn_basic_get_function_conv, VORN_ITEM_FUNCTION_CONV)
VORN_GET_ITEM(vorn_basic_get_portinfo, VORN_ITEM_FUNCTION_PORT)
VORN_GET_ITEM(vorn_basic_get_entityinfo, VORN_ITEM_ENTITY)
VORN_GET_ITEM(vorn_basic_get_shape, VORN_ITEM_SHAPE)
VORN_GET_ITEM(vorn_basic_get_timing, VORN_ITEM_TIMING)
VORN_GET_ITEM(vorn_basic_get_power, VORN_ITEM_POWER)
VORN_GET_ITEM(vorn_basic_get_function_cycle, VORN_ITEM_FUNCTION_CYCLE)
VORN_GET_ITEM(vorn_basic_get_function_power, VORN_ITEM_FUNCTION_POWER)
VORN_GET_ITEM(vorn_basic_get_shape_method, VORN_ITEM_SHAPE_METHOD)
VORN_GET_ITEM(vorn_basic_get_timing_method, VORN_ITEM_TIMING_METHOD)
VORN_GET_ITEM(vorn_basic_get_power_method, VORN_ITEM_POWER_METHOD)
VORN_GET_ITEM(vorn_basic_get_function_cycle_method, VORN_ITEM_FUNCTION_CYCLE_METHOD)
VORN_GET_ITEM(vorn_basic_get_function_power_method, VORN_ITEM_FUNCTION_POWER_METHOD)

} // extern "C"
