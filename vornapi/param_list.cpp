/*
 * Turns blank-separated parameter strings into lists, turns the markup of a parameter item into
 * keys and allowed values, and checks one side against the other. The readers of whole items share
 * one element scanner, but paramTable and paramKeys end quietly at damage while declaredKeys
 * reports it. A typical check runs parseParams for the given side and paramTable for the declared
 * side, then matchParams, which leaves its marks in the table's used flags. The lists and tables
 * own their strings, so the source text may go away once a call has returned.
 */
#include "vornapi/param_list.h"

#include "vornapi/tag_scanner.h"
#include "vornapi/vornapi.h"

#include <unordered_map>

namespace vornapi {

namespace {

struct Range {
    const char *begin;
    const char *end;
};

Range rangeOf(std::string_view text) { return {text.data(), text.data() + text.size()}; }

// One <parameter_value> element: its name and its content range.
struct ValueElement {
    std::string name;
    Element element;
};

// The next <parameter_value> from `from`: 0 found, 2 none, 1 damaged opening tag, 3 end missing.
constexpr int kNoEnd = 3;
// The name is stored before the end tag is sought, so *out is complete only when 0 comes back.
int nextValueElement(const char *from, const char *end, ValueElement *out) {
    TagSpan start;
    int rc = findStartTag(tag::ParameterValue, from, end, &start);
    if (rc == kScanAbsent)
        return kScanAbsent;
    if (rc != kScanFound)
        return kScanSyntax;
    // A tag whose attribute cannot be read counts as damaged, not as absent, so that no caller
    // takes it for the end of the list.
    if (readAttribute(start, nullptr, &out->name) != kScanFound)
        return kScanSyntax;
    TagSpan finish;
    // Any failure here becomes kNoEnd, kept apart from 1 because declaredKeys answers the two with
    // different codes.
    if (findEndTag(tag::ParameterValue, start.close, end, &finish) != kScanFound)
        return kNoEnd;
    out->element = {start, finish};
    return kScanFound;
}

} // namespace

int paramKind(std::string_view key) {
    // Built once, on the first call. The views point at string literals, which last as long as the
    // program. The match is exact, so "Priority" is a model parameter.
    static const std::unordered_map<std::string_view, int> kReserved = {
        {"instance", VORN_PARAM_INSTANCE},       {"testvector", VORN_PARAM_TESTVECTOR},
        {"method_type", VORN_PARAM_METHOD_TYPE}, {"priority", VORN_PARAM_PRIORITY},
        {"bit_width", VORN_PARAM_BIT_WIDTH},     {"namespace", VORN_PARAM_NAMESPACE},
    };
    const auto it = kReserved.find(key);
    return it == kReserved.end() ? VORN_PARAM_MODEL : it->second;
}

// For "width=8  fast a=b=3" the result is width with 8 and "a=b" with 3: the double blank yields
// an empty word and "fast" has no "=", so both are skipped.
ParamList parseParams(std::string_view params) {
    ParamList list;
    size_t pos = 0;
    while (pos < params.size()) {
        const size_t blank = params.find(' ', pos);
        const size_t stop = blank == std::string_view::npos ? params.size() : blank;
        const std::string_view word = params.substr(pos, stop - pos);
        // After the last word this is one past the size, which ends the loop.
        pos = stop + 1;
        const size_t eq = word.rfind('=');
        if (eq == std::string_view::npos)
            continue;
        Param p;
        p.key = std::string(word.substr(0, eq));
        p.value = std::string(word.substr(eq + 1));
        p.kind = paramKind(p.key);
        list.push_back(std::move(p));
    }
    return list;
}

ParamTable paramTable(std::string_view parameterItem) {
    ParamTable table;
    const Range r = rangeOf(parameterItem);
    for (const char *from = r.begin;;) {
        ValueElement ve;
        if (nextValueElement(from, r.end, &ve) != kScanFound)
            break;
        ParamRow row{ve.name, {}, false};
        std::vector<std::string> values;
        // One damaged value element fails the whole call, so the row stays empty and is dropped,
        // while the scan goes on with the next key.
        if (declaredValues(
                std::string_view(ve.element.first(),
                                 static_cast<size_t>(ve.element.finish.open - ve.element.first())),
                &values) == VORN_OK)
            row.values = std::move(values);
        if (!row.values.empty())
            table.push_back(std::move(row));
        from = ve.element.finish.close;
    }
    return table;
}

// Keeps names that paramTable drops for want of values, so this list can be longer than tableKeys
// for the same item.
std::vector<std::string> paramKeys(std::string_view parameterItem) {
    std::vector<std::string> keys;
    const Range r = rangeOf(parameterItem);
    for (const char *from = r.begin;;) {
        ValueElement ve;
        if (nextValueElement(from, r.end, &ve) != kScanFound)
            break;
        keys.push_back(ve.name);
        from = ve.element.finish.close;
    }
    return keys;
}

std::vector<std::string> tableKeys(const ParamTable &table) {
    std::vector<std::string> keys;
    keys.reserve(table.size());
    for (const ParamRow &row : table)
        keys.push_back(row.key);
    return keys;
}

// With keys width, depth and given "depth=4 priority=1 width=8 mode=x", the first pass takes
// priority and width, the second adds depth, and mode drops out.
ParamList orderParams(const ParamList &given, const std::vector<std::string> &keys) {
    ParamList ordered;
    // Without a first key there is no first pass, so reserved entries are dropped too. The return
    // also protects keys.front() below.
    if (keys.empty())
        return ordered;
    // Positions of the model parameters and bit widths by key, in given order.
    std::unordered_map<std::string_view, std::vector<size_t>> byKey;
    // The map's keys are views of the strings in given, which must not change while the map is in
    // use.
    for (size_t i = 0; i < given.size(); ++i)
        if (given[i].kind == VORN_PARAM_MODEL || given[i].kind == VORN_PARAM_BIT_WIDTH)
            byKey[given[i].key].push_back(i);
    // The first key's pass also takes every reserved entry, in given order.
    for (const Param &p : given) {
        const bool valued = p.kind == VORN_PARAM_MODEL || p.kind == VORN_PARAM_BIT_WIDTH;
        if (!valued || p.key == keys.front())
            ordered.push_back(p);
    }
    for (size_t k = 1; k < keys.size(); ++k) {
        const auto it = byKey.find(keys[k]);
        if (it == byKey.end())
            continue;
        for (size_t i : it->second)
            ordered.push_back(given[i]);
    }
    return ordered;
}

// The first given entry that fails decides the code; declared keys left over are looked at last.
// Reserved entries are passed over.
int matchParams(const ParamList &given, ParamTable &table) {
    std::unordered_map<std::string_view, size_t> rowOf;
    for (size_t i = 0; i < table.size(); ++i) {
        // Clears marks from an earlier match, so the same table can be matched again.
        table[i].used = false;
        rowOf.emplace(table[i].key, i); // the first row of a key wins
    }
    for (const Param &p : given) {
        if (p.kind != VORN_PARAM_MODEL && p.kind != VORN_PARAM_BIT_WIDTH)
            continue;
        const auto it = rowOf.find(p.key);
        if (it == rowOf.end())
            return VORN_E_NO_PARAM_KEY;
        ParamRow &row = table[it->second];
        if (row.used)
            return VORN_E_PARAM_SURPLUS;
        row.used = true;
        bool allowed = false;
        for (const std::string &v : row.values)
            if (v == p.value) {
                allowed = true;
                break;
            }
        if (!allowed)
            return VORN_E_NO_PARAM_VALUE;
    }
    // With rows width and depth and only "width=8" given, depth is still unmarked here and the
    // result is VORN_E_PARAM_SHORT.
    for (const ParamRow &row : table)
        if (!row.used)
            return VORN_E_PARAM_SHORT;
    return VORN_OK;
}

// The pointer refers into list, so adding or removing entries can leave it dangling.
Param *firstOfKind(ParamList &list, int kind) {
    for (Param &p : list)
        if (p.kind == kind)
            return &p;
    return nullptr;
}

const Param *firstOfKind(const ParamList &list, int kind) {
    for (const Param &p : list)
        if (p.kind == kind)
            return &p;
    return nullptr;
}

std::string estimationKey(const ParamList &ordered) {
    std::string key;
    // A flag is needed because key may still be empty after the first value: an empty value
    // followed by 3 must give ",3", not "3".
    bool first = true;
    for (const Param &p : ordered) {
        if (p.kind != VORN_PARAM_MODEL)
            continue;
        if (!first)
            key += ',';
        key += p.value;
        first = false;
    }
    return key;
}

// Names are gathered apart and moved to *keys at the end, so a failure leaves the caller's vector
// as it was.
int declaredKeys(std::string_view parameterItem, std::vector<std::string> *keys) {
    const Range r = rangeOf(parameterItem);
    std::vector<std::string> found;
    for (const char *from = r.begin;;) {
        ValueElement ve;
        const int rc = nextValueElement(from, r.end, &ve);
        if (rc == kScanAbsent)
            break;
        if (rc == kScanSyntax)
            return VORN_E_NO_LIBRARY; // a damaged opening tag
        if (rc == kNoEnd)
            return VORN_E_BROKEN_TAGS;
        found.push_back(ve.name);
        from = ve.element.finish.close;
    }
    if (found.empty())
        return VORN_E_NO_PARAM_KEY;
    *keys = std::move(found);
    return VORN_OK;
}

// All or nothing: a damaged element discards the values read before it, and *values is written
// only on success.
int declaredValues(std::string_view content, std::vector<std::string> *values) {
    const Range r = rangeOf(content);
    std::vector<std::string> found;
    for (const char *from = r.begin;;) {
        Element e;
        const int rc = findElement(tag::Value, from, r.end, &e);
        if (rc == kScanAbsent)
            break;
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        found.emplace_back(e.content());
        from = e.finish.close;
    }
    if (found.empty())
        return VORN_E_NO_PARAM_VALUE;
    *values = std::move(found);
    return VORN_OK;
}

} // namespace vornapi
