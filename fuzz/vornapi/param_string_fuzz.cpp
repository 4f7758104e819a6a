// Parameter strings: the input is a model's parameter item text, a newline, and a parameter
// string given by a caller.
#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t split = input.find('\n');
    const std::string item = input.substr(0, split);
    const std::string params = split == std::string::npos ? std::string() : input.substr(split + 1);

    vorn_pargv *parsed = nullptr;
    if (vorn_parse_pargv(params.c_str(), &parsed) == 0)
        vorn_common_free_param_data(parsed);
    vorn_pargv *keys = nullptr;
    if (vorn_parse_param_key(item.c_str(), &keys) == 0)
        vorn_common_free_param_data(keys);
    vorn_pargv *table = nullptr;
    if (vorn_common_get_param_table(item.c_str(), &table) == 0) {
        vorn_pargv *given = nullptr;
        if (vorn_parse_pargv(params.c_str(), &given) == 0) {
            vorn_common_check_parameter(given, table);
            vorn_common_free_param_data(given);
        }
        vorn_common_free_param_table(table);
    }
    vorn_pargv *list = nullptr;
    if (vorn_common_get_param_list(item.c_str(), params.c_str(), &list) == 0) {
        // A list with the table's defaults can be longer than the given string: the buffer is
        // sized from the allocating form, as a caller of the buffer form must.
        char *text = nullptr;
        if (vorn_parse_get_pargv_alloc(list, &text) == 0) {
            std::vector<char> key(std::string(text).size() + 1);
            char *into = key.data();
            vorn_parse_get_pargv(list, &into);
            std::free(text);
        }
        vorn_common_free_param_data(list);
    }
    return 0;
}
