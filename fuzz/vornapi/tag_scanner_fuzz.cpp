// The exported tag scanners on a range that is not terminated: every read must stay inside it.
// What they find must agree: the start tag's two positions, the element's content positions and
// its trimmed text, the list of contents; and an element or attribute found, written again as
// the database writes one, must read the same.
#include "vornapi/tag_scanner.h"
#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fault(const std::string &what, const char *b, const char *e) {
    std::fprintf(stderr, "%s\n--- text ---\n%s\n", what.c_str(), std::string(b, e).c_str());
    std::abort();
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string trimmed(const char *first, const char *last) {
    while (first <= last && blank(*first))
        ++first;
    while (last >= first && blank(*last))
        --last;
    return first <= last ? std::string(first, last + 1) : std::string();
}

// An element's text as the database writes one.
std::string element(int id, const std::string &content) {
    const std::string name(vornapi::tagName(id));
    if (vornapi::tagKind(id) == vornapi::TagKind::CData)
        return "<![" + name + "[" + content + "]]>";
    return "<" + name + ">" + content + "</" + name + ">";
}

// The first element's content, from every operation that reads it.
void checkElement(int id, const char *b, const char *e) {
    const char *open = nullptr;
    const char *close = nullptr;
    const int opened = vorn_parse_spos_tag_start(id, b, e, &open);
    const int closed = vorn_parse_epos_tag_start(id, b, e, &close);
    if ((opened == 0) != (closed == 0))
        fault("the two ends of a start tag are not found alike", b, e);
    if (closed == 0 && !(b <= open && open < close && close < e && *open == '<' &&
                         (*close == '>' || *close == '[')))
        fault("a start tag's ends are misplaced", b, e);

    const char *first = nullptr;
    const char *last = nullptr;
    char *content = nullptr;
    const char *next = nullptr;
    const int positions = vorn_parse_pos_tag_info(id, b, e, &first, &last);
    const int info = vorn_parse_tag_info(id, b, e, &content);
    std::string text = info == 0 ? content : "";
    std::free(content);
    content = nullptr;
    const int einfo = vorn_parse_tag_einfo(id, b, e, &content, &next);
    const std::string again = einfo == 0 ? content : "";
    std::free(content);
    if (positions != info || info != einfo)
        fault("the element's readers disagree on finding it", b, e);
    if (info != 0)
        return;
    if (closed != 0 || first != close + 1 || last + 1 >= e || last + 1 < first || next != last + 1)
        fault("the element's content lies elsewhere than its tags", b, e);
    // The content is handed out as a C string: a NUL byte ends it.
    if (text != trimmed(first, last).c_str() || again != text)
        fault("the element's content is not its trimmed text: " + text, b, e);

    vorn_node *list = nullptr;
    if (vorn_parse_get_list(id, b, e, &list) == 0 && (!list || text != list->text)) {
        vorn_common_free_data(list);
        fault("the list does not begin with the element's content", b, e);
    }
    vorn_common_free_data(list);

    const std::string written = element(id, trimmed(first, last));
    char *reread = nullptr;
    const char *wb = written.data();
    if (vorn_parse_tag_info(id, wb, wb + written.size(), &reread) != 0 || text != reread) {
        std::free(reread);
        fault("the element written again reads differently:\n" + written, b, e);
    }
    std::free(reread);
}

// The attribute of the first start tag of an attribute tag, written again. Left out: a tag
// holding a NUL byte, which the C strings cut short, or a comment, which the scanner passes
// over inside a tag but which then stands in the attribute's text, "<" and ">" included.
void checkAttribute(int id, const char *b, const char *e) {
    const char *open = nullptr;
    const char *close = nullptr;
    if (vorn_parse_spos_tag_start(id, b, e, &open) != 0 ||
        vorn_parse_epos_tag_start(id, b, e, &close) != 0)
        return;
    const std::string tag(open, close + 1);
    if (tag.find('\0') != std::string::npos || tag.find("<!--") != std::string::npos)
        return;
    char *key = nullptr;
    char *value = nullptr;
    if (vorn_parse_tag_attr(id, b, e, &key, &value) != 0)
        return;
    const std::string k = key, v = value;
    std::free(key);
    std::free(value);
    const std::string written =
        "<" + std::string(vornapi::tagName(id)) + " " + k + "=\"" + v + "\">";
    const char *wb = written.data();
    if (vorn_parse_tag_attr(id, wb, wb + written.size(), &key, &value) != 0)
        fault("the attribute written again is refused:\n" + written, b, e);
    const bool same = k == key && v == value;
    std::free(key);
    std::free(value);
    if (!same)
        fault("the attribute written again reads differently:\n" + written, b, e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const int id = data[0] % 50 - 1; // a few ids outside the table too
    const std::vector<char> text(data + 1, data + size);
    const char *b = text.data();
    const char *e = b + text.size();
    const char *pos = nullptr;
    const char *last = nullptr;
    vorn_parse_spos_tag_end(id, b, e, &pos);
    vorn_parse_epos_tag_end(id, b, e, &pos);
    vorn_parse_spos_tag_attr(id, b, e, &pos);
    vorn_parse_epos_tag_attr(id, b, e, &pos);
    vorn_parse_check_over_entry(id, "vhdl", b, e);
    vorn_parse_check_over_entry2(id, "std", b, e);
    vorn_parse_get_est_type("timing", b, e, &pos, &last);
    if (vornapi::tagKind(id) == vornapi::TagKind::Invalid || vornapi::tagName(id).empty())
        return 0;
    checkElement(id, b, e);
    if (vornapi::tagKind(id) == vornapi::TagKind::Attribute)
        checkAttribute(id, b, e);
    return 0;
}
