/*
 * Reads single items out of the tagged text of a model file and hands them out as copies. A lookup
 * narrows step by step: the root element, the model block of the wanted design level, then either
 * a direct child, an estimation entry, or an element inside the design of one language. Each step
 * searches only within the range found by the one before and turns the scanner's status into an
 * error code that tells what was missing. The ranges point into the text held by the open file's
 * slot, so a value is copied out before the file is closed. Callers either open, read and close by
 * handle, or use the one-shot function that writes an item to a file.
 */
#include "vornapi/model_file.h"

#include "vornapi/c_string.h"
#include "vornapi/guarded_call.h"
#include "vornapi/named_output.h"
#include "vornapi/tables.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace vornapi {

namespace {

// Ties an item kind to its tag and to the error code for its absence, so readItem can handle these
// kinds without a case for each.
struct PlainItem {
    int kind;
    int tagId;
    int missing;
};

// Items read directly from the model block.
constexpr PlainItem kPlainItems[] = {
    {VORN_ITEM_VERSION, tag::Version, VORN_E_NO_VERSION},
    {VORN_ITEM_AUTHOR, tag::Author, VORN_E_NO_AUTHOR},
    {VORN_ITEM_AFFILIATION, tag::Affiliation, VORN_E_NO_AFFILIATION},
    {VORN_ITEM_PARAMETER, tag::Parameter, VORN_E_NO_PARAMETER},
    {VORN_ITEM_FUNCTION_DESCRIPTION, tag::FunctionDescription, VORN_E_NO_FUNCTION_DESCRIPTION},
    {VORN_ITEM_FUNCTION_CONV, tag::FunctionConv, VORN_E_NO_FUNCTION_CONV},
    {VORN_ITEM_FUNCTION_PORT, tag::FunctionPort, VORN_E_NO_FUNCTION_PORT},
    {VORN_ITEM_ESTIMATION, tag::Estimation, VORN_E_NO_ESTIMATION},
};

// Null is not an error here: it tells readItem that the kind needs one of the longer paths through
// estimation or design.
const PlainItem *plainItem(int kind) {
    for (const PlainItem &item : kPlainItems)
        if (item.kind == kind)
            return &item;
    return nullptr;
}

// A design-bound element whose empty content counts as missing.
int nonEmptyContent(int tagId, const Element &outer, int missing, std::string *value) {
    Element e;
    // Searching from first() to last() of the outer element keeps a tag of the same name in a
    // neighbouring design from being picked up.
    const int rc = scanResult(findElement(tagId, outer.first(), outer.last(), &e), missing);
    if (rc != VORN_OK)
        return rc;
    // An empty pair of tags gives the same code as no tags at all, and value is left as it was.
    // Plain items differ: there an empty element is a success with an empty string.
    if (e.content().empty())
        return missing;
    value->assign(e.content());
    return VORN_OK;
}

int readDesignItem(const Element &block, int kind, const int *lang, std::string *value) {
    // A missing language pointer and a number without a name end the same way, so callers need not
    // check the language themselves.
    const char *langName = lang ? designLangName(*lang) : nullptr;
    if (!langName)
        return VORN_E_NO_DESIGN_LANG;
    Element design;
    if (const int rc = findDesign(block.first(), block.last(), langName, &design))
        return rc;
    // These kinds sit directly in the design. The two script kinds lie one level deeper and leave
    // the switch to be handled below.
    switch (kind) {
    case VORN_ITEM_INSTANCE:
        return nonEmptyContent(tag::Instance, design, VORN_E_NO_INSTANCE, value);
    case VORN_ITEM_TESTVECTOR:
        return nonEmptyContent(tag::Testvector, design, VORN_E_NO_TESTVECTOR, value);
    case VORN_ITEM_SYNTHESIS:
        return nonEmptyContent(tag::Synthesis, design, VORN_E_NO_SYNTHESIS, value);
    case VORN_ITEM_ENTITY:
        return nonEmptyContent(tag::Entity, design, VORN_E_NO_ENTITY, value);
    default:
        break;
    }
    // Whatever is not the testvector script is treated as the synthesis script from here on. A new
    // design-bound kind therefore needs its own case above, or it would silently read the wrong
    // element.
    const bool testvector = kind == VORN_ITEM_TESTVECTOR_SCRIPT;
    Element outer;
    int rc = findElement(testvector ? tag::Testvector : tag::Synthesis, design.first(),
                         design.last(), &outer);
    // The outer and the inner element have separate codes, so a design without a testvector can be
    // told from a testvector without a script.
    rc = scanResult(rc, testvector ? VORN_E_NO_TESTVECTOR : VORN_E_NO_SYNTHESIS);
    if (rc != VORN_OK)
        return rc;
    return nonEmptyContent(testvector ? tag::TestvectorScript : tag::SynthesisScript, outer,
                           testvector ? VORN_E_NO_TESTVECTOR_SCRIPT : VORN_E_NO_SYNTHESIS_SCRIPT,
                           value);
}

// <estimation> then the given child of it, inside the model block.
int findEstimationPart(const Element &block, int childTag, int childMissing, Element *child) {
    Element estimation;
    int rc = scanResult(findElement(tag::Estimation, block.first(), block.last(), &estimation),
                        VORN_E_NO_ESTIMATION);
    // Stops before the child is looked for, because estimation has no valid range unless it was
    // found.
    if (rc != VORN_OK)
        return rc;
    return scanResult(findElement(childTag, estimation.first(), estimation.last(), child),
                      childMissing);
}

// Goes from the estimation data to the library named in the environment and then to the entry for
// the estimate type. The variable is read only after the data was found, so a model without
// estimation data reports that, even when the variable is unset.
int readEstimateData(const Element &block, int kind, std::string *value) {
    Element data;
    if (const int rc =
            findEstimationPart(block, tag::EstimationData, VORN_E_NO_ESTIMATION_DATA, &data))
        return rc;
    const char *libraryName = envValue("VORN_EST_DEFAULT_LIBRARY");
    if (!libraryName)
        return VORN_E_NO_EST_LIBRARY_ENV;
    Element library;
    if (const int rc = findEstLibrary(data.first(), data.last(), libraryName, &library))
        return rc;
    Element estType;
    // Subtracting the first kind of the group turns the item kind into an index for estTypeName:
    // VORN_ITEM_SHAPE gives 0, the next kind 1. The kinds must therefore stay consecutive and in
    // the order of the type names.
    if (const int rc = findEstType(library.first(), library.last(),
                                   estTypeName(kind - VORN_ITEM_SHAPE), &estType))
        return rc;
    value->assign(estType.content());
    return VORN_OK;
}

// Works like readEstimateData but without a library level, so it does not depend on the
// environment. Its kinds form a second consecutive group, counted from VORN_ITEM_SHAPE_METHOD.
int readEstimateMethod(const Element &block, int kind, std::string *value) {
    Element method;
    if (const int rc =
            findEstimationPart(block, tag::EstimationMethod, VORN_E_NO_EST_METHOD, &method))
        return rc;
    Element estType;
    if (const int rc = findEstType(method.first(), method.last(),
                                   estTypeName(kind - VORN_ITEM_SHAPE_METHOD), &estType))
        return rc;
    value->assign(estType.content());
    return VORN_OK;
}

} // namespace

// Translates a scanner status for this file's lookups: found becomes VORN_OK, absent becomes the
// code the caller chose, and whatever else is left means broken tags.
int scanResult(int status, int missing) {
    if (status == kScanFound)
        return VORN_OK;
    return status == kScanAbsent ? missing : VORN_E_BROKEN_TAGS;
}

// A text without the root tag counts as broken, not as missing something, since nothing else can
// be looked up in it.
int findRoot(TextRange text, int rootTag, Element *root) {
    return findElement(rootTag, text.begin, text.end, root) == kScanFound ? VORN_OK
                                                                          : VORN_E_BROKEN_TAGS;
}

// Walks the model blocks in file order and returns the first whose design level matches, so of two
// blocks with the same level the later one is out of reach. block is set only on a match.
int findModelBlock(const char *begin, const char *end, int level, Element *block) {
    const char *levelName = designLevelName(level);
    if (!levelName)
        return VORN_E_NO_DESIGN_LEVEL;
    for (const char *from = begin;;) {
        Element model;
        const int rc =
            scanResult(findElement(tag::Model, from, end, &model), VORN_E_NO_DESIGN_LEVEL);
        if (rc != VORN_OK)
            return rc;
        Element designLevel;
        // A block without a design level ends the whole search as broken, even if a later block
        // would have matched.
        if (findElement(tag::DesignLevel, model.first(), model.last(), &designLevel) != kScanFound)
            return VORN_E_BROKEN_TAGS;
        if (designLevel.content() == levelName) {
            *block = model;
            return VORN_OK;
        }
        // Goes on behind the block just examined. When no further block follows, the scan reports
        // absence and the loop ends with VORN_E_NO_DESIGN_LEVEL.
        from = model.finish.close;
    }
}

// The same walk as findModelBlock, over the designs of one block. Here a design without a language
// tag ends the search with VORN_E_NO_DESIGN_LANG instead of broken tags.
int findDesign(const char *begin, const char *end, std::string_view langName, Element *design) {
    for (const char *from = begin;;) {
        Element candidate;
        int rc = scanResult(findElement(tag::Design, from, end, &candidate), VORN_E_NO_DESIGN_LANG);
        if (rc != VORN_OK)
            return rc;
        Element lang;
        rc = scanResult(findElement(tag::DesignLang, candidate.first(), candidate.last(), &lang),
                        VORN_E_NO_DESIGN_LANG);
        if (rc != VORN_OK)
            return rc;
        if (lang.content() == langName) {
            *design = candidate;
            return VORN_OK;
        }
        from = candidate.finish.close;
    }
}

// Takes a plain range, not a model block, so the caller decides where libraries are looked for;
// readEstimateData passes the inside of the estimation data.
int findEstLibrary(const char *begin, const char *end, std::string_view libName, Element *library) {
    return scanResult(findNamedElement(tag::Library, libName, begin, end, library),
                      VORN_E_NO_LIBRARY);
}

int findEstType(const char *begin, const char *end, std::string_view kindName, Element *estType) {
    return scanResult(findNamedElement(tag::EstType, kindName, begin, end, estType),
                      VORN_E_NO_EST_TYPE);
}

// Tells which kinds need a language before readItem is called. The list has to match the kinds
// readDesignItem handles: one left out here would be read with language 0, whatever the
// environment says.
bool isDesignBoundKind(int kind) {
    switch (kind) {
    case VORN_ITEM_INSTANCE:
    case VORN_ITEM_TESTVECTOR:
    case VORN_ITEM_TESTVECTOR_SCRIPT:
    case VORN_ITEM_SYNTHESIS:
    case VORN_ITEM_SYNTHESIS_SCRIPT:
    case VORN_ITEM_ENTITY:
        return true;
    default:
        return false;
    }
}

// The level is resolved before the kind is checked, so a call with both wrong reports the level.
// lang is used only for design-bound kinds and may be null for the others. On success value holds
// a copy that does not depend on the slot.
int readItem(const vorn_finfo &slot, int level, int kind, const int *lang, std::string *value) {
    Element root;
    if (const int rc = findRoot(slotRange(slot), tag::VORN, &root))
        return rc;
    Element block;
    if (const int rc = findModelBlock(root.first(), root.last(), level, &block))
        return rc;
    // Model info and design level are valid numbers but not readable items. They must be turned
    // away here, since they would otherwise fall through to readDesignItem.
    if (kind < 0 || kind > VORN_ITEM_ESTIMATION || kind == VORN_ITEM_MODEL_INFO ||
        kind == VORN_ITEM_DESIGN_LEVEL)
        return VORN_E_BAD_ITEM_KIND;
    if (const PlainItem *item = plainItem(kind)) {
        Element e;
        const int rc =
            scanResult(findElement(item->tagId, block.first(), block.last(), &e), item->missing);
        if (rc == VORN_OK)
            value->assign(e.content());
        return rc;
    }
    // The two estimate groups are recognised by range, which relies on their first and last kinds
    // enclosing nothing else.
    if (kind >= VORN_ITEM_SHAPE && kind <= VORN_ITEM_FUNCTION_POWER)
        return readEstimateData(block, kind, value);
    if (kind >= VORN_ITEM_SHAPE_METHOD && kind <= VORN_ITEM_FUNCTION_POWER_METHOD)
        return readEstimateMethod(block, kind, value);
    return readDesignItem(block, kind, lang, value);
}

// The pointer belongs to the environment: do not free it, and do not keep it across a change of
// the variable. Null means unset; a variable set to nothing gives an empty string instead.
const char *envValue(const char *name) { return std::getenv(name); }

} // namespace vornapi

using namespace vornapi;

// Looks up one index entry of an estimate type between begin and end. The kind is checked before
// it is used to fetch the index name. On success the caller owns the copy in *value; on failure
// *value is not written.
int vorn_common_get_index(int est_kind, const int *index, const char *begin, const char *end,
                          char **value) {
    if (est_kind < 0 || est_kind >= kEstKindCount)
        return VORN_E_NO_EST_TYPE;
    const char *indexName = index ? estIndexName(est_kind, *index) : nullptr;
    if (!indexName)
        return VORN_E_NO_EST_INDEX;
    Element e;
    const int rc = findNamedElement(tag::EstIndex, indexName, begin, end, &e);
    if (rc == kScanAbsent)
        return VORN_E_NO_EST_INDEX;
    if (rc != kScanFound)
        return VORN_E_NO_LIBRARY;
    char *copy = dupString(e.content());
    if (!copy)
        return VORN_E_MEMORY;
    *value = copy;
    return VORN_OK;
}

int vorn_common_exec_management_get(const char *out_file, const char *model_path, int kind,
                                    int level) {
    OpenFile model;
    if (const int rc = model.open(DbFile::Model, VORN_MODE_READ, model_path))
        return rc;
    int lang = 0;
    // Collected instead of returned, because the model is open by now and has to be closed on the
    // failing paths too.
    int rc = VORN_OK;
    if (isDesignBoundKind(kind)) {
        // The caller passes no language, so design-bound kinds take it from the environment. Other
        // kinds do not need the variable and work without it.
        const char *langName = envValue("VORN_DS_DEFAULT_LANG");
        if (langName)
            lang = vorn_common_get_design_lang(langName);
        else
            rc = VORN_E_NO_ENV;
    }
    std::string value;
    if (rc == VORN_OK)
        rc = readItem(model.slot(), level, kind, &lang, &value);
    // The model is closed first: a call that fails after the file was written would leave it
    // in place of the older one.
    const int closed = model.close();
    // A failed read is reported ahead of a failed close, since it is the earlier cause. In both
    // cases the output file is not touched.
    if (rc != VORN_OK)
        return rc;
    if (closed != VORN_OK)
        return closed;
    return writeOutputFile(out_file, value, model_path);
}

extern "C" {

// The null check must come before the path is built, as a std::string cannot be made from null.
// The table gets the bare model path as name and the file path with the suffix, so "adder" opens
// "adder.vorn".
VORNAPI_EXPORT int vorn_basic_opendb(int *handle, const char *model_path, int mode) {
    return guardedCall([&]() -> int {
        if (!model_path)
            return VORN_E_NO_FILE;
        return openIntoTable(model_path, std::string(model_path) + ".vorn", mode, VORN_E_NO_FILE,
                             handle);
    });
}

// Checks the handle first, then the place for the result, and only then reads. The caller owns the
// returned copy, which stays usable after the handle is closed; on failure *value keeps its old
// content.
VORNAPI_EXPORT int vorn_basic_readdb(char **value, int handle, int level, int kind,
                                     const int *lang) {
    return guardedCall([&]() -> int {
        const vorn_finfo *slot = slotOf(handle);
        if (!slot)
            return VORN_E_BAD_HANDLE;
        if (!value)
            return VORN_E_MEMORY;
        std::string text;
        if (const int rc = readItem(*slot, level, kind, lang, &text))
            return rc;
        char *copy = dupString(text);
        if (!copy)
            return VORN_E_MEMORY;
        *value = copy;
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_basic_closedb(int handle) {
    return guardedCall([&]() -> int {
        const vorn_finfo *slot = slotOf(handle);
        if (!slot)
            return VORN_E_BAD_HANDLE;
        // Rebuilds the file path from the stored name the same way vorn_basic_opendb formed it, so
        // the suffix must be changed in both places. The path is a separate string and does not
        // depend on the slot while that is being closed.
        return closeInTable(handle, std::string(slot->name) + ".vorn");
    });
}

VORNAPI_EXPORT int vorn_basic_fsize(int *size, const char *path) {
    if (!path)
        return VORN_E_NO_FILE;
    // Two checks in this order tell a file that does not exist from one that exists but may not be
    // read; fopen alone would give one failure for both.
    if (::access(path, F_OK) != 0)
        return VORN_E_NO_FILE;
    if (::access(path, R_OK) != 0)
        return VORN_E_CANT_READ;
    std::FILE *fp = std::fopen(path, "r");
    if (!fp)
        return VORN_E_NO_FILE;
    const long bytes = vorn_local_fsize(fp);
    std::fclose(fp);
    // The result is an int, so a file of 2147483648 bytes or more is refused instead of being cut
    // to a wrong number. A negative count means that measuring failed.
    if (bytes < 0 || bytes > INT_MAX)
        return VORN_E_NO_FILE;
    if (size)
        *size = static_cast<int>(bytes);
    return VORN_OK;
}

} // extern "C"
