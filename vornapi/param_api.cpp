// The parameter-list operations exported as C: vorn_pargv chains built from and read into the
// library's own lists.
#include "vornapi/c_string.h"
#include "vornapi/guarded_call.h"
#include "vornapi/node_list.h"
#include "vornapi/param_list.h"
#include "vornapi/vornapi.h"

#include <cstdlib>
#include <cstring>

using namespace vornapi;

namespace {

// Copies key and value, so the entry owns both; calloc leaves next and values null. A null value
// stays null, distinct from an empty string. If a copy fails, the parts already made are freed.
vorn_pargv *newEntry(std::string_view key, const std::string *value, int kind, bool used) {
    auto *e = static_cast<vorn_pargv *>(std::calloc(1, sizeof(vorn_pargv)));
    if (!e)
        return nullptr;
    e->key = dupString(key);
    e->value = value ? dupString(*value) : nullptr;
    e->kind = kind;
    e->used = used ? 1 : 0;
    if (!e->key || (value && !e->value)) {
        std::free(e->key);
        std::free(e->value);
        std::free(e);
        return nullptr;
    }
    return e;
}

// Returns the link that holds the final null, which is list itself for an empty list, so callers
// can store through it in both cases.
vorn_pargv **tailOf(vorn_pargv **list) {
    while (*list)
        list = &(*list)->next;
    return list;
}

// Entries go in after those already in *list. On a memory failure the ones added so far stay
// linked, and the list's owner frees them.
int appendParams(vorn_pargv **list, const ParamList &params) {
    vorn_pargv **tail = tailOf(list);
    for (const Param &p : params) {
        vorn_pargv *e = newEntry(p.key, &p.value, p.kind, p.used);
        if (!e)
            return VORN_E_MEMORY;
        *tail = e;
        tail = &e->next;
    }
    return VORN_OK;
}

// Null keys and values become empty strings. Only the next chain is read; entries hanging from
// values are not carried over.
ParamList toParams(const vorn_pargv *list) {
    ParamList params;
    for (; list; list = list->next)
        params.push_back({list->key ? list->key : "", list->value ? list->value : "", list->kind,
                          list->used != 0});
    return params;
}

std::vector<std::string> keysOf(const vorn_pargv *list) {
    std::vector<std::string> keys;
    for (; list; list = list->next)
        keys.emplace_back(list->key ? list->key : "");
    return keys;
}

// As in appendParams, texts appended before a failure remain in *list.
int appendNodes(vorn_node **list, const std::vector<std::string> &texts) {
    NodeAppender appender(list);
    for (const std::string &t : texts)
        if (const int rc = appender.append(t))
            return rc;
    return VORN_OK;
}

} // namespace

extern "C" {

// Follows next only and leaves values chains alone; tables go to vorn_common_free_param_table
// instead.
VORNAPI_EXPORT void vorn_common_free_param_data(vorn_pargv *list) {
    while (list) {
        vorn_pargv *next = list->next;
        std::free(list->key);
        std::free(list->value);
        std::free(list);
        list = next;
    }
}

// Follows values only: this frees one row's chain and does not touch the rows linked by next.
VORNAPI_EXPORT void vorn_common_free_parent_param(vorn_pargv *chain) {
    while (chain) {
        vorn_pargv *next = chain->values;
        std::free(chain->key);
        std::free(chain->value);
        std::free(chain);
        chain = next;
    }
}

VORNAPI_EXPORT void vorn_common_free_param_table(vorn_pargv *table) {
    while (table) {
        vorn_pargv *next = table->next;
        // Starts at table->values because the row entry itself is freed just below; passing the
        // row would free it twice.
        vorn_common_free_parent_param(table->values);
        std::free(table->key);
        std::free(table->value);
        std::free(table);
        table = next;
    }
}

VORNAPI_EXPORT int vorn_parse_pargv(const char *params, vorn_pargv **list) {
    return guardedCall([&]() -> int {
        if (!list)
            return VORN_E_MEMORY;
        return appendParams(list, parseParams(params ? params : ""));
    });
}

VORNAPI_EXPORT int vorn_parse_param_key(const char *parameter_item_text, vorn_pargv **list) {
    return guardedCall([&]() -> int {
        if (!list)
            return VORN_E_MEMORY;
        vorn_pargv **tail = tailOf(list);
        for (const std::string &key : paramKeys(parameter_item_text ? parameter_item_text : "")) {
            // Only the key is known here, so value stays null instead of becoming an empty string.
            vorn_pargv *e = newEntry(key, nullptr, VORN_PARAM_MODEL, false);
            if (!e)
                return VORN_E_MEMORY;
            *tail = e;
            tail = &e->next;
        }
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_parse_get_pargv(const vorn_pargv *list, char **buf) {
    return guardedCall([&]() -> int {
        if (!buf || !*buf)
            return VORN_E_MEMORY;
        const std::string key = estimationKey(toParams(list));
        std::memcpy(*buf, key.c_str(), key.size() + 1);
        return VORN_OK;
    });
}

// The text is allocated to fit and belongs to the caller, who frees it; *text is written only on
// success.
VORNAPI_EXPORT int vorn_parse_get_pargv_alloc(const vorn_pargv *list, char **text) {
    return guardedCall([&]() -> int {
        if (!text)
            return VORN_E_MEMORY;
        char *copy = dupString(estimationKey(toParams(list)));
        if (!copy)
            return VORN_E_MEMORY;
        *text = copy;
        return VORN_OK;
    });
}

// Returns a copy of the first matching entry's value, with a null value read as empty. The entry
// is not marked used, unlike in vorn_common_check_pargv. A null value pointer just tests for
// presence.
VORNAPI_EXPORT int vorn_common_get_pargv_info(const vorn_pargv *list, int kind, char **value) {
    for (; list; list = list->next) {
        if (list->kind != kind)
            continue;
        char *copy = dupString(list->value ? list->value : "");
        if (!copy)
            return VORN_E_MEMORY;
        if (value)
            *value = copy;
        else
            std::free(copy);
        return VORN_OK;
    }
    return VORN_E_NO_ITEM;
}

// Marks the first entry of this kind as used and returns the entry itself, not a copy, so it still
// belongs to the list.
VORNAPI_EXPORT vorn_pargv *vorn_common_check_pargv(vorn_pargv *list, int kind) {
    for (; list; list = list->next)
        if (list->kind == kind) {
            list->used = 1;
            return list;
        }
    return nullptr;
}

VORNAPI_EXPORT int vorn_common_add_param_data(vorn_pargv **list, vorn_pargv *entry) {
    if (!list || !entry)
        return VORN_E_MEMORY;
    *tailOf(list) = entry;
    return VORN_OK;
}

VORNAPI_EXPORT int vorn_common_add_parent_param(vorn_pargv *row, vorn_pargv *entry) {
    if (!row || !entry)
        return VORN_E_MEMORY;
    // Walks to the end of the values chain, so alternatives keep the order in which they were
    // added.
    while (row->values)
        row = row->values;
    row->values = entry;
    return VORN_OK;
}

VORNAPI_EXPORT int vorn_common_copy_param(const vorn_pargv *entry, vorn_pargv **copy) {
    return guardedCall([&]() -> int {
        if (!entry || !copy)
            return VORN_E_MEMORY;
        const std::string value = entry->value ? entry->value : "";
        vorn_pargv *e = newEntry(entry->key ? entry->key : "", entry->value ? &value : nullptr,
                                 entry->kind, entry->used != 0);
        if (!e)
            return VORN_E_MEMORY;
        // The values chain is shared, not copied, so only one of the two entries may free it. next
        // stays null, which leaves the copy outside the original's list.
        e->values = entry->values;
        *copy = e;
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_common_sort_param_data(vorn_pargv **list, const vorn_pargv *keys) {
    return guardedCall([&]() -> int {
        if (!list)
            return VORN_E_MEMORY;
        // The ordered list is built completely before the old one is freed, so a memory failure
        // leaves *list as it was. After success, pointers to the old entries are no longer valid.
        const ParamList ordered = orderParams(toParams(*list), keysOf(keys));
        vorn_pargv *fresh = nullptr;
        if (const int rc = appendParams(&fresh, ordered)) {
            vorn_common_free_param_data(fresh);
            return rc;
        }
        vorn_common_free_param_data(*list);
        *list = fresh;
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_common_get_param_table(const char *parameter_item_text,
                                               vorn_pargv **table) {
    return guardedCall([&]() -> int {
        if (!table)
            return VORN_E_MEMORY;
        vorn_pargv **tail = tailOf(table);
        for (const ParamRow &row : paramTable(parameter_item_text ? parameter_item_text : "")) {
            // The row entry carries the first value, and the others hang from its values chain. A
            // key W with values 1, 2 and 3 becomes W=1, whose values lead to W=2 and then W=3,
            // while next leads to the following key. front() needs each row to have at least one
            // value.
            vorn_pargv *e = newEntry(row.key, &row.values.front(), VORN_PARAM_MODEL, false);
            if (!e)
                return VORN_E_MEMORY;
            *tail = e;
            tail = &e->next;
            for (size_t i = 1; i < row.values.size(); ++i) {
                vorn_pargv *v = newEntry(row.key, &row.values[i], VORN_PARAM_MODEL, false);
                if (!v)
                    return VORN_E_MEMORY;
                vorn_common_add_parent_param(e, v);
            }
        }
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_common_get_param_list(const char *parameter_item_text, const char *params,
                                              vorn_pargv **list) {
    return guardedCall([&]() -> int {
        if (!list)
            return VORN_E_MEMORY;
        const ParamTable table = paramTable(parameter_item_text ? parameter_item_text : "");
        // The declared keys of the table set the order, whatever order params was written in.
        const ParamList ordered = orderParams(parseParams(params ? params : ""), tableKeys(table));
        return appendParams(list, ordered);
    });
}

VORNAPI_EXPORT int vorn_common_check_parameter(vorn_pargv *given, vorn_pargv *table) {
    return guardedCall([&]() -> int {
        ParamTable rows;
        for (const vorn_pargv *row = table; row; row = row->next) {
            ParamRow r{row->key ? row->key : "", {}, false};
            // Starts at the row itself, since that entry holds the first value; this reverses the
            // layout made by vorn_common_get_param_table.
            for (const vorn_pargv *v = row; v; v = v->values)
                r.values.emplace_back(v->value ? v->value : "");
            rows.push_back(std::move(r));
        }
        // matchParams works on converted copies, so the entries of given are not changed here.
        const int rc = matchParams(toParams(given), rows);
        size_t i = 0;
        // rows was filled in table order, so index i and row stay in step. The flags are written
        // back before rc is returned, and so also when the match fails.
        for (vorn_pargv *row = table; row; row = row->next, ++i)
            row->used = rows[i].used ? 1 : 0;
        return rc;
    });
}

VORNAPI_EXPORT int vorn_common_get_param_key_list(const char *parameter_item_text,
                                                  vorn_node **keys) {
    return guardedCall([&]() -> int {
        if (!keys)
            return VORN_E_MEMORY;
        std::vector<std::string> found;
        // Keys are collected before the first append, so a declaration error leaves *keys
        // untouched; only a memory failure can leave part of them.
        if (const int rc = declaredKeys(parameter_item_text ? parameter_item_text : "", &found))
            return rc;
        return appendNodes(keys, found);
    });
}

VORNAPI_EXPORT int vorn_common_get_param_value_list(const char *parameter_value_text,
                                                    vorn_node **values) {
    return guardedCall([&]() -> int {
        if (!values)
            return VORN_E_MEMORY;
        std::vector<std::string> found;
        // Same order as for the keys: an error in the value text is returned before *values
        // changes.
        if (const int rc = declaredValues(parameter_value_text ? parameter_value_text : "", &found))
            return rc;
        return appendNodes(values, found);
    });
}

} // extern "C"
