// Parameter strings: the input is a model's parameter item text, a newline, and a parameter
// string given by a caller. A parsed string read back parses to the same list.
#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string key;
    std::string value;
    int kind;
    bool operator==(const Entry &other) const {
        return key == other.key && value == other.value && kind == other.kind;
    }
};

std::vector<Entry> entries(const vorn_pargv *list) {
    std::vector<Entry> read;
    for (; list; list = list->next)
        read.push_back({list->key ? list->key : "", list->value ? list->value : "", list->kind});
    return read;
}

// A parsed list written back as key=value words parses to the same list, and its estimation
// key fits the buffer its parameter string's length allows.
void checkReadBack(const vorn_pargv *list, const std::string &params) {
    const std::vector<Entry> first = entries(list);
    std::string words, key;
    bool firstValue = true;
    for (const Entry &e : first) {
        words += (words.empty() ? "" : " ") + e.key + "=" + e.value;
        if (e.kind == VORN_PARAM_MODEL) {
            key += (firstValue ? "" : ",") + e.value;
            firstValue = false;
        }
    }
    vorn_pargv *again = nullptr;
    if (vorn_parse_pargv(words.c_str(), &again) != 0)
        std::abort();
    const bool same = entries(again) == first;
    vorn_common_free_param_data(again);
    if (!same)
        std::abort();
    std::vector<char> buffer(params.size() + 1);
    char *into = buffer.data();
    if (vorn_parse_get_pargv(list, &into) != 0 || key != buffer.data())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t split = input.find('\n');
    const std::string item = input.substr(0, split);
    const std::string params = split == std::string::npos ? std::string() : input.substr(split + 1);

    vorn_pargv *parsed = nullptr;
    if (vorn_parse_pargv(params.c_str(), &parsed) == 0) {
        checkReadBack(parsed, params);
        vorn_common_free_param_data(parsed);
    }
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
