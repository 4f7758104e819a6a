// Ready-made listings over the callback listings of parameters, design languages, cell
// libraries and translation units: a blank-separated text in a caller's buffer, or a file.
// Each walk keeps its state (output, first-item flag) in the context its callbacks receive.
#include "common/notice.h"
#include "vornapi/guarded_call.h"
#include "vornapi/named_output.h"
#include "vornapi/vornapi.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

namespace {

// Items joined by a separator, collected in memory.
struct Joined {
    std::string text;
    void add(const char *item, char separator = ' ') {
        if (!text.empty())
            text.push_back(separator);
        text.append(item ? item : "");
    }
};

// Output file of a walk, with the flag that tells the first key from the later ones.
struct FileWalk {
    vornapi::NamedOutput &out;
    const char *model_path;
    int level;
    bool first = true;
};

void copyToBuffer(char *buf, const Joined &joined) {
    std::memcpy(buf, joined.text.c_str(), joined.text.size() + 1);
}

// ---- Parameter keys and values into memory ----

int vorn_list_param_keys_utilproc(const char *, int, const char *key, void *user) {
    static_cast<Joined *>(user)->add(key);
    return 1;
}

int vorn_list_param_values_utilproc(const char *, int, const char *, const char *value,
                                    void *user) {
    static_cast<Joined *>(user)->add(value);
    return 1;
}

int vorn_list_all_param_vals_utilproc(const char *, int, const char *, const char *value,
                                      void *user) {
    static_cast<Joined *>(user)->add(value);
    return 1;
}

struct AllParams {
    Joined joined;
    const char *model_path;
    int level;
};

// A key whose values cannot be listed is still listed and the walk goes on; values lost for
// want of memory are no such case: the key listing the walk runs in fails with 21, as for
// memory of its own.
void valuesListed(int rc) {
    if (rc == VORN_E_MEMORY)
        throw std::bad_alloc();
}

int vorn_list_all_param_keys_utilproc(const char *, int, const char *key, void *user) {
    auto *all = static_cast<AllParams *>(user);
    all->joined.add(key, '\n');
    valuesListed(vorn_basic_list_parameter_values(all->model_path, all->level, key,
                                                  vorn_list_all_param_vals_utilproc, &all->joined));
    return 1;
}

// ---- Parameter keys and values into a file ----

// Writes the parts, an item null counting as empty.
void put(void *user, std::initializer_list<const char *> parts) {
    for (const char *part : parts)
        static_cast<FileWalk *>(user)->out.write(part ? part : "");
}

int vorn_flist_param_keys_utilproc(const char *, int, const char *key, void *user) {
    put(user, {key, " "});
    return 1;
}

int vorn_flist_param_values_utilproc(const char *, int, const char *, const char *value,
                                     void *user) {
    put(user, {value, " "});
    return 1;
}

int vorn_flist_all_param_vals_utilproc(const char *, int, const char *, const char *value,
                                       void *user) {
    put(user, {value, " "});
    return 1;
}

int vorn_flist_all_param_keys_utilproc(const char *, int, const char *key, void *user) {
    auto *walk = static_cast<FileWalk *>(user);
    put(user, {walk->first ? "" : "\n", key, " "});
    walk->first = false;
    valuesListed(vorn_basic_list_parameter_values(walk->model_path, walk->level, key,
                                                  vorn_flist_all_param_vals_utilproc, walk));
    return 1;
}

int vorn_flist_all_param_entry_vals_utilproc(const char *, int, const char *, const char *value,
                                             void *user) {
    put(user, {" ", value, "\n"});
    return 1;
}

int vorn_flist_all_param_entry_keys_utilproc(const char *, int, const char *key, void *user) {
    auto *walk = static_cast<FileWalk *>(user);
    put(user, {key, "\n"});
    valuesListed(vorn_basic_list_parameter_values(walk->model_path, walk->level, key,
                                                  vorn_flist_all_param_entry_vals_utilproc, walk));
    return 1;
}

// ---- Names ----

int vorn_list_design_langs_utilproc(const char *name, void *user) {
    static_cast<Joined *>(user)->add(name);
    return 1;
}

int vorn_list_celllibraries_utilproc(const char *name, void *user) {
    static_cast<Joined *>(user)->add(name);
    return 1;
}

int vorn_list_trans_keys_utilproc(int, const int *, const char *, int, const char *unit_name,
                                  void *user) {
    static_cast<Joined *>(user)->add(unit_name);
    return 1;
}

int designLangs(Joined *joined) {
    return vorn_basic_list_design_langs(vorn_list_design_langs_utilproc, joined);
}

int cellLibraries(Joined *joined) {
    return vorn_basic_list_celllibraries(vorn_list_celllibraries_utilproc, joined);
}

int transKeys(Joined *joined, int est_kind, const int *est_index, const char *model_path,
              int level) {
    return vorn_basic_list_translate_keys(est_kind, est_index, model_path, level,
                                          vorn_list_trans_keys_utilproc, joined);
}

// A buffer member: the buffer holds what the listing gave, also when it failed midway.
template <class List> int intoBuffer(char *buf, List list) {
    if (!buf)
        return VORN_E_MEMORY;
    Joined joined;
    const int rc = list(&joined);
    copyToBuffer(buf, joined);
    return rc;
}

// A file member over names: the file is written only after the listing succeeded.
template <class List> int intoFile(const char *out_file, const char *model_path, List list) {
    Joined joined;
    if (const int rc = list(&joined))
        return rc;
    return vornapi::writeOutputFile(out_file, joined.text, model_path);
}

// A file member over parameters: the file is opened first, and replaced by what the walk wrote
// only when the walk succeeded; a failed walk leaves an older file as it was.
template <class Walk>
int parameterFile(const char *out_file, const char *model_path, int level, Walk walk) {
    vornapi::NamedOutput out(out_file, model_path);
    if (const int rc = out.status())
        return rc;
    FileWalk state{out, model_path, level};
    if (const int rc = walk(&state))
        return rc;
    return out.commit();
}

} // namespace

extern "C" {

VORNAPI_EXPORT int vorn_list_param_keys(char *buf, const char *model_path, int level) {
    return vornapi::guardedCall([&]() -> int {
        return intoBuffer(buf, [&](Joined *joined) {
            return vorn_basic_list_parameter_keys(model_path, level, vorn_list_param_keys_utilproc,
                                                  joined);
        });
    });
}

VORNAPI_EXPORT int vorn_flist_param_keys(const char *out_file, const char *model_path, int level) {
    return vornapi::guardedCall([&]() -> int {
        return parameterFile(out_file, model_path, level, [&](FileWalk *walk) {
            return vorn_basic_list_parameter_keys(model_path, level, vorn_flist_param_keys_utilproc,
                                                  walk);
        });
    });
}

VORNAPI_EXPORT int vorn_list_param_values(char *buf, const char *model_path, int level,
                                          const char *key) {
    return vornapi::guardedCall([&]() -> int {
        return intoBuffer(buf, [&](Joined *joined) {
            return vorn_basic_list_parameter_values(model_path, level, key,
                                                    vorn_list_param_values_utilproc, joined);
        });
    });
}

VORNAPI_EXPORT int vorn_flist_param_values(const char *out_file, const char *model_path, int level,
                                           const char *key) {
    return vornapi::guardedCall([&]() -> int {
        return parameterFile(out_file, model_path, level, [&](FileWalk *walk) {
            return vorn_basic_list_parameter_values(model_path, level, key,
                                                    vorn_flist_param_values_utilproc, walk);
        });
    });
}

VORNAPI_EXPORT int vorn_list_all_param(char *buf, const char *model_path, int level) {
    return vornapi::guardedCall([&]() -> int {
        if (!buf)
            return VORN_E_MEMORY;
        AllParams all{{}, model_path, level};
        const int rc = vorn_basic_list_parameter_keys(model_path, level,
                                                      vorn_list_all_param_keys_utilproc, &all);
        copyToBuffer(buf, all.joined);
        return rc;
    });
}

VORNAPI_EXPORT int vorn_flist_all_param(const char *out_file, const char *model_path, int level) {
    return vornapi::guardedCall([&]() -> int {
        return parameterFile(out_file, model_path, level, [&](FileWalk *walk) {
            return vorn_basic_list_parameter_keys(model_path, level,
                                                  vorn_flist_all_param_keys_utilproc, walk);
        });
    });
}

VORNAPI_EXPORT int vorn_flist_all_param_entry(const char *out_file, const char *model_path,
                                              int level) {
    return vornapi::guardedCall([&]() -> int {
        return parameterFile(out_file, model_path, level, [&](FileWalk *walk) {
            walk->out.write(orvane::noticeLines("//", ""));
            return vorn_basic_list_parameter_keys(model_path, level,
                                                  vorn_flist_all_param_entry_keys_utilproc, walk);
        });
    });
}

VORNAPI_EXPORT int vorn_list_design_langs(char *buf) {
    return vornapi::guardedCall([&] { return intoBuffer(buf, designLangs); });
}

VORNAPI_EXPORT int vorn_flist_design_langs(const char *out_file) {
    return vornapi::guardedCall([&] { return intoFile(out_file, nullptr, designLangs); });
}

VORNAPI_EXPORT int vorn_list_celllibraries(char *buf) {
    return vornapi::guardedCall([&] { return intoBuffer(buf, cellLibraries); });
}

VORNAPI_EXPORT int vorn_flist_celllibraries(const char *out_file) {
    return vornapi::guardedCall([&] { return intoFile(out_file, nullptr, cellLibraries); });
}

VORNAPI_EXPORT int vorn_list_trans_keys(char *buf, int est_kind, const int *est_index,
                                        const char *model_path, int level) {
    return vornapi::guardedCall([&]() -> int {
        return intoBuffer(buf, [&](Joined *joined) {
            return transKeys(joined, est_kind, est_index, model_path, level);
        });
    });
}

VORNAPI_EXPORT int vorn_flist_trans_keys(const char *out_file, int est_kind, const int *est_index,
                                         const char *model_path, int level) {
    return vornapi::guardedCall([&]() -> int {
        return intoFile(out_file, model_path, [&](Joined *joined) {
            return transKeys(joined, est_kind, est_index, model_path, level);
        });
    });
}

} // extern "C"
