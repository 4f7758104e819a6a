#include "vornapi/finfo_table.h"

#include "common/file_handle.h"
#include "vornapi/atomic_write.h"
#include "vornapi/changes/write_lock.h"
#include "vornapi/error_text.h"
#include "vornapi/path_expand.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
VORNAPI_EXPORT vorn_finfo Vorn_finfo_table[VORN_FINFO_SLOTS];
}

namespace vornapi {

namespace {

std::string modelFileName(std::string_view modelPath) { return std::string(modelPath) + ".vorn"; }

// The write lock taken for a slot being opened; given up again unless the slot keeps it.
class WriteHold {
public:
    WriteHold() = default;
    WriteHold(const WriteHold &) = delete;
    WriteHold &operator=(const WriteHold &) = delete;
    ~WriteHold() {
        if (held_)
            releaseWriteLock();
    }
    int take() {
        const int rc = acquireWriteLock();
        held_ = rc == VORN_OK;
        return rc;
    }
    void keep() { held_ = false; }

private:
    bool held_ = false;
};

// The database file at path as a stream for the mode, or none when it cannot be opened or is
// not a regular file. The open never waits: a FIFO would block a reader until a writer came.
orvane::FileHandle openRegularFile(const std::string &path, int mode) {
    // Close-on-exec: a handle the caller keeps open must not leak into the scripts we start.
    const int direction = mode == VORN_MODE_READ ? O_RDONLY : O_RDWR;
    const int fd = ::open(path.c_str(), direction | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return {};
    }
    std::FILE *fp = ::fdopen(fd, mode == VORN_MODE_READ ? "r" : "r+");
    if (!fp)
        ::close(fd);
    return orvane::FileHandle(fp);
}

} // namespace

vorn_finfo *slotOf(int handle) {
    if (handle < 0 || handle >= VORN_FINFO_SLOTS)
        return nullptr;
    vorn_finfo *slot = &Vorn_finfo_table[handle];
    return slot->name ? slot : nullptr;
}

int openIntoTable(std::string_view tableName, std::string_view fileName, int mode, int notFoundCode,
                  int *handle) {
    if (!handle)
        return VORN_E_BAD_HANDLE;
    // Only read and write modes exist; anything else never takes a slot.
    if (mode != VORN_MODE_READ && mode != VORN_MODE_WRITE)
        return VORN_E_CANT_READ;
    const std::string name(tableName);
    if (const int open = vorn_local_get_open_mode(name.c_str()))
        return open;
    const auto path = expandFileName(fileName);
    if (!path)
        return VORN_E_ENV_UNSET;
    const int cannot = mode == VORN_MODE_READ ? VORN_E_CANT_READ : VORN_E_CANT_WRITE;
    if (::access(path->c_str(), F_OK) != 0)
        return notFoundCode;
    if (::access(path->c_str(), mode == VORN_MODE_READ ? R_OK : W_OK) != 0)
        return cannot;
    // A writer reads the text it will change only once it holds the lock, so that its rewrite
    // cannot undo another process's; the slot keeps the hold until it is given up.
    WriteHold hold;
    if (mode == VORN_MODE_WRITE)
        if (const int rc = hold.take())
            return rc;
    orvane::FileHandle fp = openRegularFile(*path, mode);
    if (!fp)
        return cannot;

    int slot = -1;
    if (vorn_local_handle(&slot) != 0) {
        print_local_error(20);
        *handle = -1;
        return VORN_E_MEMORY;
    }
    const long size = vorn_local_fsize(fp.get());
    if (size < 0 || size >= INT_MAX)
        return cannot;
    CString text(static_cast<char *>(std::malloc(static_cast<size_t>(size) + 1)));
    if (!text)
        return VORN_E_MEMORY;
    if (std::fread(text.get(), 1, static_cast<size_t>(size), fp.get()) != static_cast<size_t>(size))
        return cannot;
    text.get()[size] = '\0';
    // Every query hands the text on as a NUL-terminated string: a file holding a NUL byte
    // cannot be read whole, and a part of it must never pass for the file.
    if (mode == VORN_MODE_READ && std::memchr(text.get(), '\0', static_cast<size_t>(size)))
        return cannot;
    char *nameCopy = dupString(name);
    if (!nameCopy) {
        print_local_error(21);
        *handle = -1;
        return VORN_E_MEMORY;
    }

    vorn_finfo &entry = Vorn_finfo_table[slot];
    entry.size = static_cast<int>(size);
    entry.name = nameCopy;
    entry.mode = mode;
    entry.unchanged = 1;
    entry.fp = fp.release();
    entry.text = text.release();
    hold.keep();
    *handle = slot;
    return VORN_OK;
}

int closeInTable(int handle, std::string_view fileName, const RenameCompanion *companion) {
    vorn_finfo *slot = slotOf(handle);
    if (!slot)
        return VORN_E_BAD_HANDLE;
    std::string path;
    if (!slot->unchanged) {
        const auto expanded = expandFileName(fileName);
        if (!expanded)
            return VORN_E_ENV_UNSET;
        path = *expanded;
    }
    const std::string_view text(slot->text, static_cast<size_t>(slot->size));
    bool renamed = false;
    const int rc = slot->unchanged && !companion
                       ? VORN_OK
                       : rewriteWith(path, slot->unchanged ? nullptr : &text, companion, &renamed);
    // A file that could not be rewritten keeps its slot, text and all.
    if (rc != VORN_OK && !renamed)
        return rc;
    discardSlot(handle);
    return rc;
}

void discardSlot(int handle) {
    vorn_finfo *slot = slotOf(handle);
    if (!slot)
        return;
    std::FILE *fp = slot->fp;
    const bool writer = slot->mode == VORN_MODE_WRITE;
    vorn_local_delete_finfo(handle);
    slot->fp = nullptr;
    if (fp)
        std::fclose(fp);
    if (writer)
        releaseWriteLock();
}

int checkWritable(int handle) {
    const vorn_finfo *slot = slotOf(handle);
    if (!slot)
        return VORN_E_BAD_HANDLE;
    return slot->mode == VORN_MODE_WRITE ? VORN_OK : VORN_E_OPEN_FOR_READ;
}

void replaceSlotText(vorn_finfo &slot, char *text, int size) {
    if (slot.text != text)
        std::free(slot.text);
    slot.text = text;
    slot.size = size;
    slot.unchanged = 0;
}

TextRange slotRange(const vorn_finfo &slot) { return {slot.text, slot.text + slot.size}; }

const char *indexFileName(DbFile kind) {
    switch (kind) {
    case DbFile::Struct:
        return "$VORNROOT/vorndbstruct";
    case DbFile::Cell:
        return "$VORNROOT/vorncell";
    case DbFile::Lang:
        return "$VORNROOT/vornlang";
    case DbFile::Model:
        break;
    }
    return nullptr;
}

OpenFile::~OpenFile() {
    // Only an explicit close writes: a call that returns early leaves the file on disk as it
    // was and the slot free.
    if (handle_ >= 0)
        discardSlot(handle_);
}

int OpenFile::open(DbFile kind, int mode, const char *modelPath) {
    kind_ = kind;
    int handle = -1;
    int rc;
    if (kind == DbFile::Model) {
        if (!modelPath)
            return VORN_E_NO_FILE;
        rc = openIntoTable(modelPath, modelFileName(modelPath), mode, VORN_E_NO_FILE, &handle);
    } else {
        const int notFound = kind == DbFile::Struct ? VORN_E_NO_DBSTRUCT
                             : kind == DbFile::Cell ? VORN_E_NO_DBCELL
                                                    : VORN_E_NO_DBLANG;
        rc = openIntoTable(indexFileName(kind), indexFileName(kind), mode, notFound, &handle);
    }
    if (rc == VORN_OK)
        handle_ = handle;
    return rc;
}

int OpenFile::close(const RenameCompanion *companion) {
    if (handle_ < 0)
        return VORN_E_BAD_HANDLE;
    const vorn_finfo &s = slot();
    const std::string fileName =
        kind_ == DbFile::Model ? modelFileName(s.name) : std::string(s.name);
    const int rc = closeInTable(handle_, fileName, companion);
    if (!slotOf(handle_))
        handle_ = -1;
    return rc;
}

} // namespace vornapi

int vorn_local_get_open_mode(const char *name) {
    if (!name)
        return 0;
    for (const vorn_finfo &slot : Vorn_finfo_table)
        if (slot.name && std::strcmp(slot.name, name) == 0)
            return slot.mode == VORN_MODE_READ ? VORN_E_OPEN_FOR_READ : VORN_E_OPEN_FOR_WRITE;
    return 0;
}

int vorn_local_handle(int *handle) {
    for (int i = 0; i < VORN_FINFO_SLOTS; ++i) {
        if (!Vorn_finfo_table[i].name) {
            *handle = i;
            return 0;
        }
    }
    *handle = -1;
    return 1;
}

int vorn_local_delete_finfo(int handle) {
    if (handle < 0 || handle >= VORN_FINFO_SLOTS)
        return VORN_E_BAD_HANDLE;
    vorn_finfo &slot = Vorn_finfo_table[handle];
    std::free(slot.name);
    std::free(slot.text);
    slot.size = 0;
    slot.name = nullptr;
    slot.mode = 0;
    slot.unchanged = 0;
    slot.text = nullptr;
    return 0;
}

long vorn_local_fsize(FILE *fp) {
    const long here = std::ftell(fp);
    if (here < 0 || std::fseek(fp, 0, SEEK_SET) != 0)
        return -1;
    const long start = std::ftell(fp);
    if (std::fseek(fp, 0, SEEK_END) != 0)
        return -1;
    const long finish = std::ftell(fp);
    if (std::fseek(fp, here, SEEK_SET) != 0 || start < 0 || finish < 0)
        return -1;
    return finish - start;
}

int vorn_local_hfsize(int handle) {
    const vorn_finfo *slot = vornapi::slotOf(handle);
    return slot ? slot->size : 0;
}
