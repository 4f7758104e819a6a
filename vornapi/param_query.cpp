// The parameter check that runs before every method and estimate, and the queries on the
// parameters a model declares.
#include "vornapi/finfo_table.h"
#include "vornapi/guarded_call.h"
#include "vornapi/model_file.h"
#include "vornapi/model_items.h"
#include "vornapi/param_list.h"

#include <cstdio>

using namespace vornapi;

namespace {

// The view borrows from the text e was found in, which must outlive it.
std::string_view contentOf(const Element &e) {
    return std::string_view(e.first(), static_cast<size_t>(e.finish.open - e.first()));
}

// The item that method_type admits parameters from; 45 for a missing companion entry or
// another method type.
int methodTypeItem(const ParamList &given, int *kind) {
    // The result is dereferenced without a test, so the caller must already know that given holds
    // a method_type entry, as checkInOpenModel does.
    const Param *type = firstOfKind(given, VORN_PARAM_METHOD_TYPE);
    if (type->value == "testvector") {
        // Only the presence of the companion entry is tested. Its value is not compared here, and
        // matchParams passes over reserved kinds.
        if (!firstOfKind(given, VORN_PARAM_TESTVECTOR))
            return VORN_E_RESERVED_ENTRY;
        *kind = VORN_ITEM_TESTVECTOR;
        return VORN_OK;
    }
    if (type->value == "synthesis") {
        if (!firstOfKind(given, VORN_PARAM_INSTANCE))
            return VORN_E_RESERVED_ENTRY;
        *kind = VORN_ITEM_SYNTHESIS;
        return VORN_OK;
    }
    return VORN_E_RESERVED_ENTRY;
}

// Gathers the declared rows from one or two items, then matches them in a single call, so that a
// missing key from either item is noticed.
int checkInOpenModel(const vorn_finfo &slot, int level, const char *params, int lang) {
    std::string item;
    if (const int rc = readItem(slot, level, VORN_ITEM_PARAMETER, &lang, &item))
        return rc;
    // A null string counts as no parameters: it passes when the table is empty and fails with
    // VORN_E_PARAM_SHORT when any key is declared.
    const ParamList given = parseParams(params ? params : "");
    ParamTable table = paramTable(item);
    // If the parameter item declares width and the testvector item declares seed, "width=8
    // method_type=testvector testvector=tb" ends in VORN_E_PARAM_SHORT, because seed is then
    // required as well.
    if (firstOfKind(given, VORN_PARAM_METHOD_TYPE)) {
        int kind = 0;
        if (const int rc = methodTypeItem(given, &kind))
            return rc;
        std::string methodItem;
        if (const int rc = readItem(slot, level, kind, &lang, &methodItem))
            return rc;
        Element own;
        // The method's item holds its declarations in a nested parameter element. Its absence
        // gives the same code as damage.
        if (findElement(tag::Parameter, methodItem.data(), methodItem.data() + methodItem.size(),
                        &own) != kScanFound)
            return VORN_E_BROKEN_TAGS;
        // The temporary table lives until the loop ends, so its rows can be moved out one by one.
        for (ParamRow &row : paramTable(contentOf(own)))
            table.push_back(std::move(row));
    }
    return matchParams(given, table);
}

// The model's <parameter> item text.
int readParameterItem(const char *model_path, int level, std::string *item) {
    return readModelItems(model_path, level, 0, {{VORN_ITEM_PARAMETER, item}});
}

} // namespace

extern "C" {

VORNAPI_EXPORT int vorn_basic_check_parameter(const char *model_path, int level, const char *params,
                                              int lang) {
    return guardedCall([&]() -> int {
        OpenFile model;
        if (const int rc = model.open(DbFile::Model, VORN_MODE_READ, model_path))
            return rc;
        const int rc = checkInOpenModel(model.slot(), level, params, lang);
        // The file is closed whatever the check returned. The check's own error takes precedence,
        // and a close failure shows only when the check passed.
        const int closed = model.close();
        return rc != VORN_OK ? rc : closed;
    });
}

// Walks the markup directly instead of building a table, and returns as soon as the answer is
// known. Damage ahead of the wanted value is reported; damage behind it goes unnoticed.
VORNAPI_EXPORT int vorn_basic_parameter(const char *model_path, int level, const char *key,
                                        const char *value) {
    return guardedCall([&]() -> int {
        std::string item;
        if (const int rc = readParameterItem(model_path, level, &item))
            return rc;
        // Null key and value are compared as empty text.
        const std::string_view wantedKey = key ? key : "";
        const std::string_view wantedValue = value ? value : "";
        const char *end = item.data() + item.size();
        for (const char *from = item.data();;) {
            TagSpan start;
            int rc = findStartTag(tag::ParameterValue, from, end, &start);
            if (rc == kScanAbsent)
                return VORN_E_NO_PARAM_KEY;
            std::string name;
            if (rc != kScanFound || readAttribute(start, nullptr, &name) != kScanFound)
                return VORN_E_BROKEN_TAGS;
            TagSpan finish;
            if (findEndTag(tag::ParameterValue, start.close, end, &finish) != kScanFound)
                return VORN_E_BROKEN_TAGS;
            // The first element with this name decides, since the inner loop ends only by
            // returning. With values 8 and 16 declared, asking for 32 gives VORN_E_NO_PARAM_VALUE
            // without trying later elements.
            if (name == wantedKey) {
                for (const char *v = start.close + 1;;) {
                    Element e;
                    // The search is limited by this element's end tag, so a value belonging to the
                    // next key cannot match.
                    rc = findElement(tag::Value, v, finish.open, &e);
                    if (rc == kScanAbsent)
                        return VORN_E_NO_PARAM_VALUE;
                    if (rc != kScanFound)
                        return VORN_E_BROKEN_TAGS;
                    if (e.content() == wantedValue)
                        return VORN_OK;
                    v = e.finish.close;
                }
            }
            from = finish.close;
        }
    });
}

// The key passed to proc is valid only during the call, because the vector behind it is destroyed
// on return. A proc that needs it later must copy it.
VORNAPI_EXPORT int vorn_basic_list_parameter_keys(const char *model_path, int level,
                                                  int (*proc)(const char *model_path, int level,
                                                              const char *key, void *user),
                                                  void *user) {
    return guardedCall([&]() -> int {
        std::string item;
        if (const int rc = readParameterItem(model_path, level, &item))
            return rc;
        std::vector<std::string> keys;
        // All names are read before the first callback, so a damaged item gives an error and no
        // partial listing.
        if (const int rc = declaredKeys(item, &keys))
            return rc;
        // A callback returning 0 stops the listing, which still counts as success. Without a proc,
        // the call only tests that the keys can be read.
        for (const std::string &k : keys)
            if (!proc || proc(model_path, level, k.c_str(), user) == 0)
                break;
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_basic_list_parameter_values(
    const char *model_path, int level, const char *key,
    int (*proc)(const char *model_path, int level, const char *key, const char *value, void *user),
    void *user) {
    return guardedCall([&]() -> int {
        std::string item;
        if (const int rc = readParameterItem(model_path, level, &item))
            return rc;
        const std::string_view wantedKey = key ? key : "";
        const char *end = item.data() + item.size();
        std::string_view content;
        for (const char *from = item.data();;) {
            TagSpan start;
            std::string name;
            // No further element and a damaged opening tag give the same code here, whereas
            // vorn_basic_parameter reports damage as VORN_E_BROKEN_TAGS.
            if (findStartTag(tag::ParameterValue, from, end, &start) != kScanFound ||
                readAttribute(start, nullptr, &name) != kScanFound)
                return VORN_E_NO_PARAM_KEY;
            TagSpan finish;
            const int rc = findEndTag(tag::ParameterValue, start.close, end, &finish);
            if (rc != kScanFound)
                return rc; // the scanner's own status
            if (name == wantedKey) {
                content = std::string_view(start.close + 1,
                                           static_cast<size_t>(finish.open - (start.close + 1)));
                break;
            }
            from = finish.close;
        }
        std::vector<std::string> values;
        // The first element with the wanted name is used. If it has no value, the caller gets
        // VORN_E_NO_PARAM_VALUE and proc is not called.
        if (const int rc = declaredValues(content, &values))
            return rc;
        // proc receives the caller's own key pointer, so a null key arrives there as null, not as
        // the empty text used for the search.
        for (const std::string &v : values)
            if (!proc || proc(model_path, level, key, v.c_str(), user) == 0)
                break;
        return VORN_OK;
    });
}

// A ready-made proc for the key listing. It returns 1 because 0 would end the listing after the
// first key.
VORNAPI_EXPORT int vorn_basic_list_parameter_keys_proc(const char *, int, const char *key, void *) {
    std::printf("vorn_basic_list_parameter_keys_proc : %s\n", key);
    return 1;
}

// The counterpart for the value listing, with the same return value for the same reason.
VORNAPI_EXPORT int vorn_basic_list_parameter_values_proc(const char *, int, const char *,
                                                         const char *value, void *) {
    std::printf("vorn_basic_list_parameter_values_proc : %s\n", value);
    return 1;
}

} // extern "C"
