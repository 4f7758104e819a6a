// The open-file table: every database file is read whole into one of its five slots, edited
// there as text and rewritten at close when changed.
#ifndef VORNAPI_FINFO_TABLE_H
#define VORNAPI_FINFO_TABLE_H

#include "vornapi/atomic_write.h"
#include "vornapi/c_string.h"
#include "vornapi/vornapi.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace vornapi {

// The taken slot of handle, or nullptr for a handle outside 0..4 or naming a free slot.
vorn_finfo *slotOf(int handle);

// Opens fileName (expanded as a database file name) into a slot named tableName.
// Results: 0 and *handle; 14 or 15 when a slot holds tableName; 62 unset variable;
// notFoundCode when the file is missing; 16 or 17 (by mode) when it cannot be read or opened
// or is not a regular file (refused at once, never waited on), 16 also when a file opened for
// reading holds a NUL byte (its text could not be handed on whole);
// 21 with *handle = -1 when no slot is free or memory runs out.
int openIntoTable(std::string_view tableName, std::string_view fileName, int mode, int notFoundCode,
                  int *handle);

// Rewrites the file (atomically) when its text was changed, then frees the slot and closes
// the stream. fileName is the unexpanded name of the file on disk. 20 bad handle, 62 unset
// variable, 17 when the file cannot be rewritten: the slot then stays taken with its text.
// A companion lands with the rewrite, or alone (signals held back) when nothing changed; a
// code of its prepare keeps the slot too, one of its complete comes after the slot is freed.
int closeInTable(int handle, std::string_view fileName, const RenameCompanion *companion = nullptr);

// Frees the slot and closes the stream without writing anything.
void discardSlot(int handle);

// 0 when handle names a slot opened for writing; 20 bad handle, 14 opened for reading.
int checkWritable(int handle);
// Replaces the text of a writable slot by text (size bytes, malloc'd, NUL-terminated), which
// the slot takes over; frees the old text and marks the slot changed.
void replaceSlotText(vorn_finfo &slot, char *text, int size);

// The slot's text as a scanner range: (text, text + size).
struct TextRange {
    const char *begin;
    const char *end;
};
TextRange slotRange(const vorn_finfo &slot);

// Kinds of files in the table.
enum class DbFile { Model, Struct, Cell, Lang };

// A file opened for the length of one call. close() rewrites a changed file; a file still open
// when the object goes away is closed without writing, so an early return never changes the
// file on disk nor leaves its slot taken.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    ~OpenFile();

    // modelPath is needed for DbFile::Model only.
    int open(DbFile kind, int mode, const char *modelPath = nullptr);
    // Closes the file (rewriting it when changed, together with companion when given); the
    // close's result.
    int close(const RenameCompanion *companion = nullptr);

    int handle() const { return handle_; }
    vorn_finfo &slot() const { return Vorn_finfo_table[handle_]; }
    TextRange range() const { return slotRange(slot()); }

private:
    int handle_ = -1;
    DbFile kind_ = DbFile::Model;
};

// The literal table name of an index file ("$VORNROOT/vorndbstruct" and the like).
const char *indexFileName(DbFile kind);

} // namespace vornapi

// 14 or 15 when a taken slot holds name (by its mode), 0 otherwise.
int vorn_local_get_open_mode(const char *name);
// The lowest free slot and 0; -1 and nonzero when all are taken.
int vorn_local_handle(int *handle);
// Frees name and text of the slot and clears it; leaves fp to the caller.
int vorn_local_delete_finfo(int handle);
// Size of the stream in bytes; the position is kept. -1 when the stream cannot seek.
long vorn_local_fsize(FILE *fp);
// The slot's size field (0 for a bad handle).
int vorn_local_hfsize(int handle);

#endif
