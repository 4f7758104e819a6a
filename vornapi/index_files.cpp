// The three index files at the database root: structure, cell and language file.
#include "vornapi/finfo_table.h"

#include "vornapi/c_string.h"
#include "vornapi/guarded_call.h"

#include <cstring>

using namespace vornapi;

namespace {

// The literal index name serves as table name and file name alike. A second open of the same index
// while the first is still open therefore gives 14 or 15, by the mode of the first.
int openIndex(DbFile kind, int *handle, int mode) {
    const int notFound = kind == DbFile::Struct ? VORN_E_NO_DBSTRUCT
                         : kind == DbFile::Cell ? VORN_E_NO_DBCELL
                                                : VORN_E_NO_DBLANG;
    return openIntoTable(indexFileName(kind), indexFileName(kind), mode, notFound, handle);
}

// Hands out the slot's own text, not a copy: the pointer ends with the next write to the slot or
// its close, and the caller must not free it. A null text only checks the handle.
int readIndex(char **text, const int *handle) {
    const vorn_finfo *slot = handle ? slotOf(*handle) : nullptr;
    if (!slot)
        return VORN_E_BAD_HANDLE;
    if (text)
        *text = slot->text;
    return VORN_OK;
}

// The caller keeps its text; the slot gets a copy of its own, since replaceSlotText takes over
// what it is given.
int writeIndexCopy(int handle, const char *text) {
    if (const int rc = checkWritable(handle))
        return rc;
    if (!text)
        return VORN_E_MEMORY;
    char *copy = dupString(text);
    if (!copy)
        return VORN_E_MEMORY;
    replaceSlotText(*slotOf(handle), copy, static_cast<int>(std::strlen(copy)));
    return VORN_OK;
}

int closeIndex(int handle) {
    const vorn_finfo *slot = slotOf(handle);
    if (!slot)
        return VORN_E_BAD_HANDLE;
    // closeInTable wants the unexpanded file name. The slot's table name serves, because openIndex
    // used one string for both.
    return closeInTable(handle, slot->name);
}

} // namespace

extern "C" {

VORNAPI_EXPORT int vorn_basic_open_dbstruct(int *handle, int mode) {
    return guardedCall([&] { return openIndex(DbFile::Struct, handle, mode); });
}
VORNAPI_EXPORT int vorn_basic_open_dbcell(int *handle, int mode) {
    return guardedCall([&] { return openIndex(DbFile::Cell, handle, mode); });
}
VORNAPI_EXPORT int vorn_basic_open_dblang(int *handle, int mode) {
    return guardedCall([&] { return openIndex(DbFile::Lang, handle, mode); });
}

VORNAPI_EXPORT int vorn_basic_read_dbstruct(char **text, const int *handle) {
    return readIndex(text, handle);
}
VORNAPI_EXPORT int vorn_basic_read_dbcell(char **text, const int *handle) {
    return readIndex(text, handle);
}
VORNAPI_EXPORT int vorn_basic_read_dblang(char **text, const int *handle) {
    return readIndex(text, handle);
}

// Unlike the cell and language writes, this takes over text itself, which must be malloc'd. After
// a result other than VORN_OK it still belongs to the caller.
VORNAPI_EXPORT int vorn_basic_write_dbstruct(int handle, char *text) {
    if (const int rc = checkWritable(handle))
        return rc;
    if (!text)
        return VORN_E_MEMORY;
    replaceSlotText(*slotOf(handle), text, static_cast<int>(std::strlen(text)));
    return VORN_OK;
}
// Needs no guardedCall: dupString reports missing memory by a null pointer, which writeIndexCopy
// turns into VORN_E_MEMORY.
VORNAPI_EXPORT int vorn_basic_write_dbcell(int handle, const char *text) {
    return writeIndexCopy(handle, text);
}
VORNAPI_EXPORT int vorn_basic_write_dblang(int handle, const char *text) {
    return writeIndexCopy(handle, text);
}

VORNAPI_EXPORT int vorn_basic_close_dbstruct(int handle) {
    return guardedCall([&] { return closeIndex(handle); });
}
VORNAPI_EXPORT int vorn_basic_close_dbcell(int handle) {
    return guardedCall([&] { return closeIndex(handle); });
}
VORNAPI_EXPORT int vorn_basic_close_dblang(int handle) {
    return guardedCall([&] { return closeIndex(handle); });
}

} // extern "C"
