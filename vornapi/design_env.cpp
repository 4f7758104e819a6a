// The design languages and cell libraries of the database root, and the two environment
// variables that select the current ones.
#include "vornapi/finfo_table.h"
#include "vornapi/guarded_call.h"
#include "vornapi/model_file.h"
#include "vornapi/named_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace vornapi;

namespace {

constexpr const char *kLangVariable = "VORN_DS_DEFAULT_LANG";
constexpr const char *kCellVariable = "VORN_EST_DEFAULT_LIBRARY";

// Calls proc with each entry of the index file in order until it returns 0.
int listEntries(DbFile kind, int rootTag, int entryTag, int (*proc)(const char *, void *),
                void *user) {
    // The work runs in two passes: all names are collected while the file is open, and only then
    // is proc called. A damaged entry anywhere under the root therefore ends the call with
    // VORN_E_BROKEN_TAGS before proc has seen a single name.
    OpenFile file;
    if (const int rc = file.open(kind, VORN_MODE_READ))
        return rc;
    Element root;
    if (const int rc = findRoot(file.range(), rootTag, &root))
        return rc;
    std::vector<std::string> names;
    // The search ends where the root's end tag opens, so an entry tag that stands after the root
    // is not listed.
    for (const char *from = root.first();;) {
        TagSpan start;
        const int found = findStartTag(entryTag, from, root.finish.open, &start);
        if (found == kScanAbsent)
            break;
        Element entry;
        // Reached when the scan reports neither found nor absent, or when an entry's end tag does
        // not come before the root's own.
        if (found != kScanFound ||
            findEndTag(entryTag, start.close, root.finish.open, &entry.finish) != kScanFound)
            return VORN_E_BROKEN_TAGS;
        entry.start = start;
        // Stored as a string of its own, so that the name outlives the file closed below.
        names.emplace_back(entry.content());
        // Resuming behind the end tag moves the scan forward on each turn and skips whatever the
        // entry contains.
        from = entry.finish.close;
    }
    // The file is closed before the callbacks run.
    if (const int rc = file.close())
        return rc;
    // Stopping early is no error: a proc that returns 0 still gives VORN_OK. Without a proc the
    // file is read and its tags are checked, but nothing is reported.
    for (const std::string &name : names)
        if (!proc || proc(name.c_str(), user) == 0)
            break;
    return VORN_OK;
}

// The buffer size of the calling form without one: the caller vouches for the room.
constexpr int kUnsized = -1;

// An unset variable is reported before the buffer is looked at, so unsetCode comes back even when
// buf is null.
int getVariable(const char *variable, int unsetCode, char *buf, int bufsize) {
    const char *value = envValue(variable);
    if (!value)
        return unsetCode;
    const size_t length = std::strlen(value);
    // The room must cover the text and its terminating zero: for the value "abc" (length 3) a
    // bufsize of 4 passes and 3 is refused. The test for a positive size comes first, so that the
    // cast to size_t never sees a negative number. On refusal buf is left untouched; nothing is
    // truncated.
    if (!buf || (bufsize != kUnsized && (bufsize <= 0 || static_cast<size_t>(bufsize) <= length)))
        return VORN_E_BUFFER_SIZE;
    std::memcpy(buf, value, length + 1);
    return VORN_OK;
}

// With the variable unset, the call returns before the output file is touched.
int fgetVariable(const char *variable, int unsetCode, const char *out_file) {
    const char *value = envValue(variable);
    if (!value)
        return unsetCode;
    return writeOutputFile(out_file, value, nullptr);
}

// Replaces any earlier value, in the environment of this process and the children it starts later.
// The name is not compared with the entries of the index files.
int setVariable(const char *variable, const char *name) {
    if (!name || ::setenv(variable, name, 1) != 0)
        return VORN_E_SETENV;
    return VORN_OK;
}

} // namespace

extern "C" {

VORNAPI_EXPORT int vorn_basic_list_design_langs(int (*proc)(const char *name, void *user),
                                                void *user) {
    return guardedCall(
        [&] { return listEntries(DbFile::Lang, tag::VornLang, tag::DesignLang, proc, user); });
}

// A ready-made proc for the listing function above: returning 1 keeps the listing going to the
// last entry, and the user pointer is ignored.
VORNAPI_EXPORT int vorn_basic_list_design_langs_proc(const char *name, void *) {
    std::printf("vorn_basic_list_design_langs_proc : %s\n", name);
    return 1;
}

VORNAPI_EXPORT int vorn_basic_list_celllibraries(int (*proc)(const char *name, void *user),
                                                 void *user) {
    return guardedCall(
        [&] { return listEntries(DbFile::Cell, tag::VornCell, tag::CellLibrary, proc, user); });
}

VORNAPI_EXPORT int vorn_basic_list_celllibraries_proc(const char *name, void *) {
    std::printf("vorn_basic_list_celllibraries_proc : cell = %s\n", name);
    return 1;
}

VORNAPI_EXPORT int vorn_basic_get_design_lang(char *buf) {
    return getVariable(kLangVariable, VORN_E_NO_DEFAULT_LANG, buf, kUnsized);
}

VORNAPI_EXPORT int vorn_basic_get_celllibrary(char *buf) {
    return getVariable(kCellVariable, VORN_E_NO_EST_LIBRARY_ENV, buf, kUnsized);
}

VORNAPI_EXPORT int vorn_basic_get_design_lang_sized(char *buf, int bufsize) {
    return getVariable(kLangVariable, VORN_E_NO_DEFAULT_LANG, buf, bufsize);
}

VORNAPI_EXPORT int vorn_basic_get_celllibrary_sized(char *buf, int bufsize) {
    return getVariable(kCellVariable, VORN_E_NO_EST_LIBRARY_ENV, buf, bufsize);
}

VORNAPI_EXPORT int vorn_basic_fget_design_lang(const char *out_file) {
    return guardedCall(
        [&] { return fgetVariable(kLangVariable, VORN_E_NO_DEFAULT_LANG, out_file); });
}

VORNAPI_EXPORT int vorn_basic_fget_celllibrary(const char *out_file) {
    return guardedCall(
        [&] { return fgetVariable(kCellVariable, VORN_E_NO_EST_LIBRARY_ENV, out_file); });
}

VORNAPI_EXPORT int vorn_basic_set_design_lang(const char *name) {
    return setVariable(kLangVariable, name);
}

VORNAPI_EXPORT int vorn_basic_set_celllibrary(const char *name) {
    return setVariable(kCellVariable, name);
}

} // extern "C"
