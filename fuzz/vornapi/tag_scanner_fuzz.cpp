// The exported tag scanners on a range that is not terminated: every read must stay inside it.
#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const int id = data[0] % 50 - 1; // a few ids outside the table too
    const std::vector<char> text(data + 1, data + size);
    const char *b = text.data();
    const char *e = b + text.size();
    const char *pos = nullptr;
    const char *last = nullptr;
    char *content = nullptr;
    char *key = nullptr;
    vorn_parse_spos_tag_start(id, b, e, &pos);
    vorn_parse_epos_tag_start(id, b, e, &pos);
    vorn_parse_spos_tag_end(id, b, e, &pos);
    vorn_parse_epos_tag_end(id, b, e, &pos);
    vorn_parse_pos_tag_info(id, b, e, &pos, &last);
    vorn_parse_spos_tag_attr(id, b, e, &pos);
    vorn_parse_epos_tag_attr(id, b, e, &pos);
    if (vorn_parse_tag_info(id, b, e, &content) == 0)
        std::free(content);
    if (vorn_parse_tag_einfo(id, b, e, &content, &pos) == 0)
        std::free(content);
    if (vorn_parse_tag_attr(id, b, e, &key, &content) == 0) {
        std::free(key);
        std::free(content);
    }
    vorn_node *list = nullptr;
    vorn_parse_get_list(id, b, e, &list);
    vorn_common_free_data(list);
    vorn_parse_check_over_entry(id, "vhdl", b, e);
    vorn_parse_check_over_entry2(id, "std", b, e);
    vorn_parse_get_est_type("timing", b, e, &pos, &last);
    return 0;
}
