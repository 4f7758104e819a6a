// Entering and removing the names of the language file and the cell file.
#include "vornapi/finfo_table.h"
#include "vornapi/guarded_call.h"
#include "vornapi/item_templates.h"
#include "vornapi/model_file.h"
#include "vornapi/text_edit.h"
#include "vornapi/vornapi_maint.h"

#include <string_view>

namespace vornapi {

namespace {

// What sets the two name files apart, so that entryName and deleteName serve both. exists and
// missing are the result codes for a name already there and a name not found.
struct NameFile {
    DbFile file;
    int rootTag;
    int entryTag;
    const char *entryLine;
    int exists;
    int missing;
};

constexpr NameFile kLanguages{DbFile::Lang,          tag::VornLang,      tag::DesignLang,
                              templates::kLangEntry, VORN_E_LANG_EXISTS, VORN_E_NO_DESIGN_LANG};
constexpr NameFile kCells{DbFile::Cell,          tag::VornCell,      tag::CellLibrary,
                          templates::kCellEntry, VORN_E_CELL_EXISTS, VORN_E_NO_CELL};

// The first entry whose trimmed text is name: 0, absent 2, syntax 1.
int findEntry(const NameFile &kind, const Element &root, std::string_view name, Element *out) {
    // The search moves on from the end tag of each entry that does not match. The scan result that
    // ends it is passed on as it is, so absence after the last entry looks the same as an empty
    // file.
    for (const char *from = root.first();;) {
        Element e;
        const int rc = findElement(kind.entryTag, from, root.last(), &e);
        if (rc != kScanFound)
            return rc;
        if (e.content() == name) {
            *out = e;
            return kScanFound;
        }
        from = e.finish.close;
    }
}

int entryName(const NameFile &kind, const char *name) {
    // The name becomes a line of the file; one that would break its tags never goes in.
    if (!name || !isEntryName(name))
        return VORN_E_BROKEN_TAGS;
    // Built before the file is opened, from the checked name: a name x becomes one indented line
    // with x between the entry's tags.
    const std::string line = fillTemplate(kind.entryLine, {name});
    OpenFile file;
    if (const int rc = file.open(kind.file, VORN_MODE_WRITE))
        return rc;
    Element root, existing;
    if (const int rc = findRoot(file.range(), kind.rootTag, &root))
        return rc;
    // Only a clean absence lets the name in. Finding it gives the kind's own exists code, so a
    // name is never entered twice, and a scan broken off by bad syntax must not count as absence.
    const int found = findEntry(kind, root, name, &existing);
    if (found != kScanAbsent)
        return found == kScanFound ? kind.exists : VORN_E_BROKEN_TAGS;
    // root points into the slot's text, so nothing found earlier may be used once the edit has
    // been made.
    if (const int rc = insertBeforeTag(file.slot(), root.finish, line))
        return rc;
    return file.close();
}

int deleteName(const NameFile &kind, const char *name) {
    OpenFile file;
    if (const int rc = file.open(kind.file, VORN_MODE_WRITE))
        return rc;
    Element root, entry;
    if (const int rc = findRoot(file.range(), kind.rootTag, &root))
        return rc;
    // scanResult turns the scan's result into a library code, with kind.missing for an absent
    // name. Of several equal entries only the first is removed by one call.
    if (const int rc = scanResult(findEntry(kind, root, name ? name : "", &entry), kind.missing))
        return rc;
    if (const int rc = cutElementLines(file.slot(), entry))
        return rc;
    // The earlier returns leave the file on disk as it was, because OpenFile then closes without
    // writing.
    return file.close();
}

} // namespace

} // namespace vornapi

using namespace vornapi;

extern "C" {

VORNAPI_EXPORT int vorn_basic_entry_design_lang(const char *name) {
    return guardedCall([&] { return entryName(kLanguages, name); });
}
VORNAPI_EXPORT int vorn_basic_delete_design_lang(const char *name) {
    return guardedCall([&] { return deleteName(kLanguages, name); });
}
VORNAPI_EXPORT int vorn_basic_entry_celllibrary(const char *name) {
    return guardedCall([&] { return entryName(kCells, name); });
}
VORNAPI_EXPORT int vorn_basic_delete_celllibrary(const char *name) {
    return guardedCall([&] { return deleteName(kCells, name); });
}

} // extern "C"
