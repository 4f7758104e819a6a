// Units of estimates, their translation factors into other units, and translated estimates.
#include "vornapi/estimate_lookup.h"
#include "vornapi/finfo_table.h"
#include "vornapi/guarded_call.h"
#include "vornapi/model_file.h"
#include "vornapi/named_output.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace vornapi;

namespace {

// The content of the data est_index of the kind: 38 kind outside 0..4, the read codes of the
// data block, 39 no such est_index, 1 damaged.
int dataIndex(int kind, const int *estIndex, const char *model_path, int level,
              std::string *content) {
    // The file is opened before the arguments are checked, so a bad path is reported ahead of a
    // bad kind or a null estIndex.
    OpenFile model;
    if (const int rc = model.open(DbFile::Model, VORN_MODE_READ, model_path))
        return rc;
    // Must come before kind is added to VORN_ITEM_SHAPE below, where a value out of range would
    // select some other item.
    if (kind < 0 || kind > VORN_EST_FUNCTION_POWER)
        return VORN_E_BAD_EST_KIND;
    std::string block;
    int lang = 0;
    if (const int rc = readItem(model.slot(), level, VORN_ITEM_SHAPE + kind, &lang, &block))
        return rc;
    if (!estIndex)
        return VORN_E_NO_EST_INDEX;
    if (const int rc = estIndexContent(kind, *estIndex, block, content))
        return rc;
    // The status of close is the result, so a failure there is returned although content is
    // already filled.
    return model.close();
}

// Takes the first unit element within the one data index that dataIndex picked, so units of other
// indexes are not seen.
int unitText(int kind, const int *estIndex, const char *model_path, int level, std::string *unit) {
    std::string index;
    if (const int rc = dataIndex(kind, estIndex, model_path, level, &index))
        return rc;
    const Span s = spanOf(index);
    return scanResult(elementContent(tag::Unit, s.begin, s.end, unit), VORN_E_NO_EST_UNIT);
}

// Narrows down in steps: the data index, its translate element, the translate_value whose name
// equals unit, and last its content as a number. A null unit is looked up as an empty name.
int translateValue(double *factor, int kind, const int *estIndex, const char *unit,
                   const char *model_path, int level) {
    std::string index;
    if (const int rc = dataIndex(kind, estIndex, model_path, level, &index))
        return rc;
    // The span and both elements below point into index, so that string must stay alive and
    // unchanged until the number has been read.
    const Span s = spanOf(index);
    Element translate;
    // A missing translate element is reported as broken tags here, whereas
    // vorn_basic_list_translate_keys answers VORN_E_NO_EST_UNIT for it.
    if (findElement(tag::Translate, s.begin, s.end, &translate) != kScanFound)
        return VORN_E_BROKEN_TAGS;
    Element value;
    const Span inside = contentSpan(translate);
    if (const int rc = scanResult(findNamedElement(tag::TranslateValue, unit ? unit : "",
                                                   inside.begin, inside.end, &value),
                                  VORN_E_NO_EST_UNIT))
        return rc;
    if (value.content().empty())
        return VORN_E_EMPTY_TRANSLATE;
    double v = 0;
    if (!toNumber(value.content(), &v))
        return VORN_E_EMPTY_TRANSLATE; // no usable factor
    // With a null factor the call only checks that a usable factor exists.
    if (factor)
        *factor = v;
    return VORN_OK;
}

using EstimateFn = int (*)(double *, int, const char *, int, const char *);

// Runs the parameter check, the estimate and the factor lookup in that order and stops at the
// first error, so a wrong unit shows up only after the estimate has succeeded.
int translated(int kind, EstimateFn estimate, bool needsLang, double out[3], const char *unit,
               int estIndex, const char *model_path, int level, const char *params) {
    int lang = 0;
    // Timing and power need the default language from the environment. Shape leaves lang at 0 and
    // works without the variable.
    if (needsLang) {
        const char *name = envValue("VORN_DS_DEFAULT_LANG");
        if (!name)
            return VORN_E_NO_DEFAULT_LANG;
        lang = vorn_common_get_design_lang(name);
    }
    if (const int rc = vorn_basic_check_parameter(model_path, level, params, lang))
        return rc;
    double values[3];
    if (const int rc = estimate(values, estIndex, model_path, level, params))
        return rc;
    double factor = 0;
    // Uses the same kind and estIndex as the estimate, so the factor belongs to the values it
    // multiplies.
    if (const int rc = translateValue(&factor, kind, &estIndex, unit, model_path, level))
        return rc;
    // out is written only after every step has succeeded, so a failed call leaves it as it was.
    // One factor serves all three values: 2, 4, 6 with factor 0.5 become 1, 2, 3.
    if (out)
        for (int i = 0; i < 3; ++i)
            out[i] = factor * values[i];
    return VORN_OK;
}

} // namespace

extern "C" {

// No size is passed, so the buffer must have room for the whole unit and its terminator;
// vorn_basic_get_unit_sized takes the size. A null buffer is reported only after the query has
// succeeded.
VORNAPI_EXPORT int vorn_basic_get_unit(char *unit, int est_kind, const int *est_index,
                                       const char *model_path, int level) {
    return guardedCall([&]() -> int {
        std::string text;
        if (const int rc = unitText(est_kind, est_index, model_path, level, &text))
            return rc;
        if (!unit)
            return VORN_E_BUFFER_SIZE;
        std::memcpy(unit, text.c_str(), text.size() + 1);
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_basic_get_unit_sized(char *unit, int bufsize, int est_kind,
                                             const int *est_index, const char *model_path,
                                             int level) {
    return guardedCall([&]() -> int {
        std::string text;
        if (const int rc = unitText(est_kind, est_index, model_path, level, &text))
            return rc;
        // The terminator needs a place too: "ns" has 2 characters, so a bufsize of 2 is refused
        // and 3 is enough. Testing for <= 0 first matters because a negative size would turn huge
        // in the cast. Nothing is written on refusal; a unit is not cut short.
        if (!unit || bufsize <= 0 || static_cast<size_t>(bufsize) <= text.size())
            return VORN_E_BUFFER_SIZE;
        std::memcpy(unit, text.c_str(), text.size() + 1);
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_basic_fget_unit(const char *out_file, int est_kind, const int *est_index,
                                        const char *model_path, int level) {
    return guardedCall([&]() -> int {
        // The file is opened first (17 before the query), and replaced only by a unit that was
        // found: a failed query leaves an older file as it was.
        NamedOutput output(out_file, model_path);
        if (const int rc = output.status())
            return rc;
        std::string text;
        if (const int rc = unitText(est_kind, est_index, model_path, level, &text))
            return rc;
        // Reached only with a unit in hand; the result of the call is then that of commit.
        output.write(text);
        return output.commit();
    });
}

// Reads all names first and calls proc afterwards, so damage in a later entry is reported before
// proc has seen any name. Names come in file order, and repeated ones are passed on repeatedly.
VORNAPI_EXPORT int vorn_basic_list_translate_keys(int est_kind, const int *est_index,
                                                  const char *model_path, int level,
                                                  int (*proc)(int est_kind, const int *est_index,
                                                              const char *model_path, int level,
                                                              const char *unit_name, void *user),
                                                  void *user) {
    return guardedCall([&]() -> int {
        std::string index;
        if (const int rc = dataIndex(est_kind, est_index, model_path, level, &index))
            return rc;
        const Span s = spanOf(index);
        Element translate;
        if (findElement(tag::Translate, s.begin, s.end, &translate) != kScanFound)
            return VORN_E_NO_EST_UNIT;
        std::vector<std::string> names;
        const Span inside = contentSpan(translate);
        for (const char *from = inside.begin;;) {
            TagSpan start;
            const int found = findStartTag(tag::TranslateValue, from, inside.end, &start);
            // Running out of start tags is the normal end of the loop; other failures fall through
            // to the broken-tags return.
            if (found == kScanAbsent)
                break;
            std::string name;
            TagSpan finish;
            // Each entry needs a readable attribute and an end tag, although only the name is
            // kept.
            if (found != kScanFound || readAttribute(start, nullptr, &name) != kScanFound ||
                findEndTag(tag::TranslateValue, start.close, inside.end, &finish) != kScanFound)
                return VORN_E_BROKEN_TAGS;
            names.push_back(std::move(name));
            // Continuing from the end tag passes over the entry's content, so each turn moves
            // forward.
            from = finish.close;
        }
        if (names.empty())
            return VORN_E_NO_EST_UNIT;
        // proc stops the listing by returning 0, which still counts as success. With a null proc
        // the call only checks that there are names. The name pointer is valid only during the
        // callback, as the strings are local.
        for (const std::string &name : names)
            if (!proc || proc(est_kind, est_index, model_path, level, name.c_str(), user) == 0)
                break;
        return VORN_OK;
    });
}

// A ready-made callback for vorn_basic_list_translate_keys: it prints each name to standard output
// and returns 1, so the listing goes on.
VORNAPI_EXPORT int vorn_basic_list_translate_keys_proc(int, const int *, const char *, int,
                                                       const char *unit_name, void *) {
    std::printf("vorn_basic_list_translate_keys_proc : %s\n", unit_name);
    return 1;
}

VORNAPI_EXPORT int vorn_basic_get_translate_value(double *factor, int est_kind,
                                                  const int *est_index, const char *unit,
                                                  const char *model_path, int level) {
    return guardedCall(
        [&] { return translateValue(factor, est_kind, est_index, unit, model_path, level); });
}

// Passes false for needsLang, so shape estimates do not depend on VORN_DS_DEFAULT_LANG, unlike
// timing and power below.
VORNAPI_EXPORT int vorn_translated_shape(double out[3], const char *unit, int est_index,
                                         const char *model_path, int level, const char *params) {
    return guardedCall([&] {
        return translated(VORN_EST_SHAPE, vorn_basic_shape, false, out, unit, est_index, model_path,
                          level, params);
    });
}

// Fails with VORN_E_NO_DEFAULT_LANG before any parameter is checked when the environment gives no
// default language.
VORNAPI_EXPORT int vorn_translated_timing(double out[3], const char *unit, int est_index,
                                          const char *model_path, int level, const char *params) {
    return guardedCall([&] {
        return translated(VORN_EST_TIMING, vorn_basic_timing, true, out, unit, est_index,
                          model_path, level, params);
    });
}

VORNAPI_EXPORT int vorn_translated_power(double out[3], const char *unit, int est_index,
                                         const char *model_path, int level, const char *params) {
    return guardedCall([&] {
        return translated(VORN_EST_POWER, vorn_basic_power, true, out, unit, est_index, model_path,
                          level, params);
    });
}

} // extern "C"
