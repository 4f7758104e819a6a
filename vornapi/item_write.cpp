// vorn_basic_writedb: an item is spliced into the text of its model block, creating the
// enclosing elements it lacks from the fixed templates, or cut out of it as whole lines.
#include "vornapi/item_write.h"

#include "common/file_handle.h"
#include "vornapi/c_string.h"
#include "vornapi/guarded_call.h"
#include "vornapi/item_templates.h"
#include "vornapi/model_file.h"
#include "vornapi/tables.h"
#include "vornapi/text_edit.h"
#include "vornapi/vornapi_maint.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace vornapi {

namespace {

namespace tpl = templates;

// Where an item lives inside the model block. The group decides which tags its text may not hold,
// which Writer method enters it and which path findRemovable follows, so a new kind has to be
// placed here first.
enum class Group {
    ModelItem,
    DesignItem,
    DesignSubItem,
    EstimateData,
    EstimateMethod,
    Block,
    None
};

Group groupOf(int kind) {
    switch (kind) {
    case VORN_ITEM_VERSION:
    case VORN_ITEM_AUTHOR:
    case VORN_ITEM_AFFILIATION:
    case VORN_ITEM_PARAMETER:
    case VORN_ITEM_FUNCTION_DESCRIPTION:
    case VORN_ITEM_FUNCTION_CONV:
    case VORN_ITEM_FUNCTION_PORT:
        return Group::ModelItem;
    case VORN_ITEM_INSTANCE:
    case VORN_ITEM_ENTITY:
        return Group::DesignItem;
    case VORN_ITEM_TESTVECTOR_SCRIPT:
    case VORN_ITEM_SYNTHESIS_SCRIPT:
        return Group::DesignSubItem;
    case VORN_ITEM_DESIGN_LEVEL:
        return Group::Block;
    default:
        break;
    }
    // The range tests rely on the estimate kinds being numbered without foreign kinds between
    // them. The same order is used again when the first kind of the range is subtracted to get the
    // index for estTypeName.
    if (kind >= VORN_ITEM_SHAPE && kind <= VORN_ITEM_FUNCTION_POWER)
        return Group::EstimateData;
    if (kind >= VORN_ITEM_SHAPE_METHOD && kind <= VORN_ITEM_FUNCTION_POWER_METHOD)
        return Group::EstimateMethod;
    return Group::None;
}

// The tag of the item itself (the sub-item for kinds 7 and 16).
int itemTag(int kind) {
    switch (kind) {
    case VORN_ITEM_VERSION:
        return tag::Version;
    case VORN_ITEM_AUTHOR:
        return tag::Author;
    case VORN_ITEM_AFFILIATION:
        return tag::Affiliation;
    case VORN_ITEM_PARAMETER:
        return tag::Parameter;
    case VORN_ITEM_FUNCTION_DESCRIPTION:
        return tag::FunctionDescription;
    case VORN_ITEM_FUNCTION_CONV:
        return tag::FunctionConv;
    case VORN_ITEM_FUNCTION_PORT:
        return tag::FunctionPort;
    case VORN_ITEM_INSTANCE:
        return tag::Instance;
    case VORN_ITEM_ENTITY:
        return tag::Entity;
    case VORN_ITEM_TESTVECTOR_SCRIPT:
        return tag::TestvectorScript;
    case VORN_ITEM_SYNTHESIS_SCRIPT:
        return tag::SynthesisScript;
    // The estimate kinds share this one tag and differ only in its name attribute, so they are
    // looked up by findEstType and not by the tag alone.
    default:
        return tag::EstType;
    }
}

// Has a meaning for the two DesignSubItem kinds only; whatever is not the test vector script gets
// the synthesis tag.
int outerTag(int kind) {
    return kind == VORN_ITEM_TESTVECTOR_SCRIPT ? tag::Testvector : tag::Synthesis;
}

// The end tags an item's text must not hold: its own and those of every enclosing element.
std::vector<int> enclosingTags(int kind) {
    // The lists follow the nesting from the root inwards. A test vector script lies in VORN,
    // Model, Design, Testvector and TestvectorScript, and an end tag of any of these in its text
    // would close that element too early.
    switch (groupOf(kind)) {
    case Group::ModelItem:
        return {tag::VORN, tag::Model, itemTag(kind)};
    case Group::DesignItem:
        return {tag::VORN, tag::Model, tag::Design, itemTag(kind)};
    case Group::DesignSubItem:
        return {tag::VORN, tag::Model, tag::Design, outerTag(kind), itemTag(kind)};
    case Group::EstimateData:
        return {tag::VORN,           tag::Model,   tag::Estimation,
                tag::EstimationData, tag::Library, tag::EstType};
    case Group::EstimateMethod:
        return {tag::VORN, tag::Model, tag::Estimation, tag::EstimationMethod, tag::EstType};
    case Group::Block:
    case Group::None:
        break;
    }
    // A new model block brings its own complete model element, so the model end tag must be
    // allowed in it and only that of the root is barred.
    return {tag::VORN};
}

// The start tags an item's text must not hold: those of the elements the readers look up in
// a model block, a design or the estimation, which a copy inside the text would stand in for.
// The test vector and synthesis scripts hold a <parameter> of their own; a new model block
// holds them all.
std::vector<int> lookedUpTags(int kind) {
    if (groupOf(kind) == Group::Block)
        return {};
    std::vector<int> tags = {tag::VORN,
                             tag::ModelName,
                             tag::Model,
                             tag::DesignLevel,
                             tag::Version,
                             tag::Author,
                             tag::Affiliation,
                             tag::ModelInfo,
                             tag::FunctionDescription,
                             tag::FunctionConv,
                             tag::FunctionPort,
                             tag::Design,
                             tag::DesignLang,
                             tag::Instance,
                             tag::Entity,
                             tag::Testvector,
                             tag::TestvectorScript,
                             tag::Synthesis,
                             tag::SynthesisScript,
                             tag::Estimation,
                             tag::EstimationData,
                             tag::EstimationMethod,
                             tag::Library,
                             tag::EstType};
    if (groupOf(kind) != Group::DesignSubItem)
        tags.push_back(tag::Parameter);
    return tags;
}

// Both build bare tags. Elements with a name attribute, such as a library or an estimate type, get
// their tags from the templates instead.
std::string startTag(int id) { return "<" + std::string(tagName(id)) + ">"; }
std::string endTag(int id) { return "</" + std::string(tagName(id)) + ">"; }

// The text goes into an element found empty; non-blank content is never overwritten.
int fillEmpty(vorn_finfo &slot, const Element &element, std::string_view text) {
    // content() is the trimmed text, so the blank elements that kNewModelBlock lays out count as
    // empty and can be filled. To change an item that has text, it is deleted first; the next
    // entry then finds it absent and creates it anew.
    if (!element.content().empty())
        return VORN_E_ITEM_NOT_EMPTY;
    return insertBeforeTag(slot, element.finish, text);
}

// An environment value that a template writes into the file: unset gives unsetCode, a
// value that would break the file's tags 34.
int templateValue(const char *variable, int unsetCode, const char **value) {
    *value = envValue(variable);
    if (!*value)
        return unsetCode;
    return isEntryName(*value) ? VORN_OK : VORN_E_BROKEN_TAGS;
}

// Enters one item by exactly one edit of the slot's text. block and every Element found through it
// point into that text, so each method ends with its insertion and uses none of them afterwards.
// The references must outlive the object, which writeDb ensures by using it within a single
// expression.
struct Writer {
    vorn_finfo &slot;
    const Element &block;
    int kind;
    std::string_view text;

    // An item directly in the model block: an empty element is filled, one with text is refused, a
    // missing one is created before the block's end tag.
    int modelItem() const {
        const int id = itemTag(kind);
        Element e;
        const int rc = findElement(id, block.first(), block.last(), &e);
        if (rc == kScanFound)
            return fillEmpty(slot, e, text);
        if (rc != kScanAbsent)
            return VORN_E_BROKEN_TAGS;
        // Relies on version, author and affiliation having the lowest kind numbers of this group.
        // They go on one line between their tags, while a parameter or function text gets lines of
        // its own between start and end tag.
        const char *form = kind <= VORN_ITEM_AFFILIATION ? tpl::kOneLineItem : tpl::kMultiLineItem;
        return insertBeforeTag(slot, block.finish,
                               fillTemplate(form, {startTag(id), text, endTag(id)}));
    }

    // The design is chosen by the language in VORN_DS_DEFAULT_LANG, so the same item can exist
    // once for each language. The value is checked before use because it may be written into the
    // file as the language of a new design.
    int designItem() const {
        const char *lang = nullptr;
        if (const int rc = templateValue("VORN_DS_DEFAULT_LANG", VORN_E_NO_ENV, &lang))
            return rc;
        const int id = itemTag(kind);
        Element design;
        int rc = findDesign(block.first(), block.last(), lang, &design);
        // This code means that no design of the language is there yet, which is no failure when
        // entering: the design is created together with the item. Other codes from findDesign end
        // the call.
        if (rc == VORN_E_NO_DESIGN_LANG)
            return insertBeforeTag(
                slot, block.finish,
                fillTemplate(tpl::kNewDesignWithItem, {lang, startTag(id), text, endTag(id)}));
        if (rc != VORN_OK)
            return rc;
        Element e;
        rc = findElement(id, design.first(), design.last(), &e);
        if (rc == kScanFound)
            return fillEmpty(slot, e, text);
        if (rc != kScanAbsent)
            return VORN_E_BROKEN_TAGS;
        return insertBeforeTag(slot, design.finish,
                               fillTemplate(tpl::kItemInDesign, {startTag(id), text, endTag(id)}));
    }

    // Like designItem but one element deeper. The first level that is missing decides the
    // template: the whole design, the outer element with its script, or the script alone. In a
    // block fresh from kNewModelBlock, which has no design, the first script brings in all three
    // levels at once.
    int designSubItem() const {
        const char *lang = nullptr;
        if (const int rc = templateValue("VORN_DS_DEFAULT_LANG", VORN_E_NO_ENV, &lang))
            return rc;
        const int outer = outerTag(kind);
        const int sub = itemTag(kind);
        Element design;
        int rc = findDesign(block.first(), block.last(), lang, &design);
        if (rc == VORN_E_NO_DESIGN_LANG)
            return insertBeforeTag(
                slot, block.finish,
                fillTemplate(tpl::kNewDesignWithOuter, {lang, startTag(outer), startTag(sub), text,
                                                        endTag(sub), endTag(outer)}));
        if (rc != VORN_OK)
            return rc;
        Element outerElement;
        rc = findElement(outer, design.first(), design.last(), &outerElement);
        // The design exists without the outer element, so both are written in one insertion; two
        // separate edits would need the design looked up again in between.
        if (rc == kScanAbsent)
            return insertBeforeTag(
                slot, design.finish,
                fillTemplate(tpl::kOuterWithSubItem,
                             {startTag(outer), startTag(sub), text, endTag(sub), endTag(outer)}));
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        Element e;
        rc = findElement(sub, outerElement.first(), outerElement.last(), &e);
        if (rc == kScanFound)
            return fillEmpty(slot, e, text);
        if (rc != kScanAbsent)
            return VORN_E_BROKEN_TAGS;
        return insertBeforeTag(slot, outerElement.finish,
                               fillTemplate(tpl::kSubItem, {startTag(sub), text, endTag(sub)}));
    }

    // Walks down through estimation, estimation data, library and estimate type, and at the first
    // missing level inserts a template that holds all levels below it. A fresh model block already
    // has the first two, so its first shape value comes in through kLibraryWithEstimate, and a
    // timing value for the same library then through kEstimateBlock.
    int estimateData() const {
        const char *library = nullptr;
        if (const int rc =
                templateValue("VORN_EST_DEFAULT_LIBRARY", VORN_E_NO_EST_LIBRARY_ENV, &library))
            return rc;
        // The distance from the first estimate kind is the index of the type name: VORN_ITEM_SHAPE
        // gives index 0.
        const std::string_view kindName = estTypeName(kind - VORN_ITEM_SHAPE);
        Element estimation;
        int rc = findElement(tag::Estimation, block.first(), block.last(), &estimation);
        if (rc == kScanAbsent)
            return insertBeforeTag(
                slot, block.finish,
                fillTemplate(tpl::kEstimationWithData, {library, kindName, text}));
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        Element data;
        rc = findElement(tag::EstimationData, estimation.first(), estimation.last(), &data);
        if (rc == kScanAbsent)
            return insertBeforeTag(
                slot, estimation.finish,
                fillTemplate(tpl::kEstimationDataWithLibrary, {library, kindName, text}));
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        Element libraryElement;
        rc = findEstLibrary(data.first(), data.last(), library, &libraryElement);
        // A library not found is created at the end of the estimation data, so values for other
        // libraries stay untouched.
        if (rc == VORN_E_NO_LIBRARY)
            return insertBeforeTag(
                slot, data.finish,
                fillTemplate(tpl::kLibraryWithEstimate, {library, kindName, text}));
        if (rc != VORN_OK)
            return rc;
        return estimateBlock(libraryElement, kindName);
    }

    // Methods are kept once for each estimate type and not for each library, so this path is one
    // level shorter than estimateData and needs no environment variable.
    int estimateMethod() const {
        const std::string_view kindName = estTypeName(kind - VORN_ITEM_SHAPE_METHOD);
        Element estimation;
        int rc = findElement(tag::Estimation, block.first(), block.last(), &estimation);
        if (rc == kScanAbsent)
            return insertBeforeTag(slot, block.finish,
                                   fillTemplate(tpl::kEstimationWithMethod, {kindName, text}));
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        Element method;
        rc = findElement(tag::EstimationMethod, estimation.first(), estimation.last(), &method);
        if (rc == kScanAbsent)
            return insertBeforeTag(slot, estimation.finish,
                                   fillTemplate(tpl::kEstimationMethodWithBlock, {kindName, text}));
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        return estimateBlock(method, kindName);
    }

    // The <est_type> of the kind inside parent: filled when empty, created when missing.
    int estimateBlock(const Element &parent, std::string_view kindName) const {
        // The last step shared by data and method; parent is the library element for the one and
        // the estimation method element for the other. Type names are only compared inside parent,
        // so the same name elsewhere does not matter.
        Element estType;
        const int rc = findEstType(parent.first(), parent.last(), kindName, &estType);
        if (rc == VORN_E_NO_EST_TYPE)
            return insertBeforeTag(slot, parent.finish,
                                   fillTemplate(tpl::kEstimateBlock, {kindName, text}));
        if (rc != VORN_OK)
            return rc;
        return fillEmpty(slot, estType, text);
    }

    // A new model block never comes this way, since writeDb hands it to writeModelBlock, and
    // unknown kinds are refused there too. The code at the end only covers those two groups.
    int write() const {
        switch (groupOf(kind)) {
        case Group::ModelItem:
            return modelItem();
        case Group::DesignItem:
            return designItem();
        case Group::DesignSubItem:
            return designSubItem();
        case Group::EstimateData:
            return estimateData();
        case Group::EstimateMethod:
            return estimateMethod();
        case Group::Block:
        case Group::None:
            break;
        }
        return VORN_E_BAD_ITEM_KIND;
    }
};

// A new model block goes at the end of the root content, unless a block of the level exists
// anywhere in it.
int writeModelBlock(vorn_finfo &slot, const Element &root, int level, std::string_view text) {
    // A level without a name is refused before the text is searched.
    const char *levelName = designLevelName(level);
    if (!levelName)
        return VORN_E_NO_DESIGN_LEVEL;
    // Goes through every design level element of the root content, not just the first. Only when
    // the scan ends in absence is the level known to be new; a syntax error on the way stops the
    // entry.
    for (const char *from = root.first();;) {
        Element e;
        const int rc = findElement(tag::DesignLevel, from, root.last(), &e);
        if (rc == kScanAbsent)
            break;
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        if (e.content() == levelName)
            return VORN_E_LEVEL_EXISTS;
        from = e.finish.close;
    }
    // With empty root content last() lies before first(), and first() is taken so that the block
    // still lands inside the root. Otherwise the block goes behind the existing ones, and their
    // order in the file is kept.
    const char *at = root.last() >= root.first() ? root.last() : root.first();
    return insertIntoSlot(slot, backOverSpaces(slot.text, at), text);
}

// The element that removing an item of kind cuts out of the model block.
int findRemovable(const Element &block, int kind, Element *target) {
    // Follows the same paths as Writer but creates nothing: a missing level is a result code here.
    // On VORN_OK target is the element to cut, with its tags.
    switch (groupOf(kind)) {
    case Group::ModelItem:
        return scanResult(findElement(itemTag(kind), block.first(), block.last(), target),
                          VORN_E_NO_ITEM);
    case Group::DesignItem:
    case Group::DesignSubItem: {
        // Only compared with the languages in the file and never written, so it needs no
        // templateValue check.
        const char *lang = envValue("VORN_DS_DEFAULT_LANG");
        if (!lang)
            return VORN_E_NO_ENV;
        Element design;
        if (const int rc = findDesign(block.first(), block.last(), lang, &design))
            return rc;
        if (groupOf(kind) == Group::DesignItem)
            return scanResult(findElement(itemTag(kind), design.first(), design.last(), target),
                              VORN_E_NO_ITEM);
        Element outer;
        const int rc = findElement(outerTag(kind), design.first(), design.last(), &outer);
        // An absent outer element and a damaged one give the same code; VORN_E_NO_ITEM is kept for
        // an outer element that lacks the script.
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        return scanResult(findElement(itemTag(kind), outer.first(), outer.last(), target),
                          VORN_E_NO_ITEM);
    }
    case Group::EstimateData:
    case Group::EstimateMethod: {
        const bool data = groupOf(kind) == Group::EstimateData;
        const char *library = nullptr;
        // Only data values belong to a library, so removing a method works with the variable
        // unset. For data the variable is read before any search, and its code comes ahead of that
        // for a missing element.
        if (data && !(library = envValue("VORN_EST_DEFAULT_LIBRARY")))
            return VORN_E_NO_EST_LIBRARY_ENV;
        Element estimation, part;
        if (findElement(tag::Estimation, block.first(), block.last(), &estimation) != kScanFound)
            return VORN_E_BROKEN_TAGS;
        if (findElement(data ? tag::EstimationData : tag::EstimationMethod, estimation.first(),
                        estimation.last(), &part) != kScanFound)
            return VORN_E_BROKEN_TAGS;
        if (data) {
            Element libraryElement;
            if (const int rc = findEstLibrary(part.first(), part.last(), library, &libraryElement))
                return rc;
            // From here part is the direct parent of the estimate type in both cases, the library
            // or the estimation method, so the lookup below serves both.
            part = libraryElement;
        }
        const char *kindName =
            estTypeName(kind - (data ? VORN_ITEM_SHAPE : VORN_ITEM_SHAPE_METHOD));
        const int rc = findEstType(part.first(), part.last(), kindName, target);
        // A missing type is reported as a missing item, as for the other groups; the remaining
        // codes pass through.
        return rc == VORN_E_NO_EST_TYPE ? VORN_E_NO_ITEM : rc;
    }
    case Group::Block:
        *target = block;
        // Removing the design level takes the whole model block, with all items entered in it.
        return VORN_OK;
    case Group::None:
        break;
    }
    return VORN_E_BAD_ITEM_KIND;
}

// The one place where items are entered and removed: a null text removes, any other text enters.
// All checks come before the single edit, so a refused call leaves the slot's text as it was. Only
// the slot changes here; the file on disk follows when the handle is closed.
int writeDb(int handle, int level, int kind, const char *text) {
    vorn_finfo *slot = slotOf(handle);
    if (!slot)
        return VORN_E_BAD_HANDLE;
    if (slot->mode != VORN_MODE_WRITE)
        return VORN_E_OPEN_FOR_READ;
    Element root;
    if (const int rc = findRoot(slotRange(*slot), tag::VORN, &root))
        return rc;
    // Must come before the tag checks, whose lists are chosen by the group of the kind.
    if (groupOf(kind) == Group::None)
        return VORN_E_BAD_ITEM_KIND;
    // Outside text never goes in when it would end an element early, swallow the rest of
    // the file or stand in for an element another read looks up.
    if (text &&
        (!keepsTagsIntact(text, enclosingTags(kind)) || !holdsNoStartTag(text, lookedUpTags(kind))))
        return VORN_E_BROKEN_TAGS;
    // Has to precede findModelBlock: the block of this level is not there yet, and looking for it
    // would end the call with an error.
    if (text && kind == VORN_ITEM_DESIGN_LEVEL)
        return writeModelBlock(*slot, root, level, text);
    Element block;
    if (const int rc = findModelBlock(root.first(), root.last(), level, &block))
        return rc;
    if (!text) {
        Element target;
        if (const int rc = findRemovable(block, kind, &target))
            return rc;
        // target points into the slot's text and is of no use after the cut.
        return cutElementLines(*slot, target);
    }
    return Writer{*slot, block, kind, text}.write();
}

} // namespace

} // namespace vornapi

using namespace vornapi;

// On success the caller owns the copy, made by dupString, and releases it with free. On failure
// text is left unset.
int vorn_common_get_add_info(const char *file, char **text) {
    std::string content;
    if (orvane::readWholeFile(file, content) != orvane::ReadStatus::Ok)
        return VORN_E_CANT_READ;
    char *copy = dupString(content);
    if (!copy)
        return VORN_E_MEMORY;
    *text = copy;
    return VORN_OK;
}

namespace {

// Entering an item from a file and removing it: the model is rewritten only after a
// successful edit.
int entryItem(const char *input_file, const char *model_path, int level, int kind) {
    // The input is read and checked before the model is opened, so a bad input file never takes a
    // slot of the table.
    std::string text;
    if (orvane::readWholeFile(input_file, text) != orvane::ReadStatus::Ok)
        return VORN_E_CANT_READ;
    // The item is text: a NUL byte would end it early and lose the rest of the file.
    if (text.find('\0') != std::string::npos)
        return VORN_E_CANT_READ;
    OpenFile model;
    if (const int rc = model.open(DbFile::Model, VORN_MODE_WRITE, model_path))
        return rc;
    // On failure the OpenFile goes away without writing, which frees the slot and leaves the model
    // file as it was.
    if (const int rc = writeDb(model.handle(), level, kind, text.c_str()))
        return rc;
    return model.close();
}

int deleteItem(const char *model_path, int level, int kind) {
    OpenFile model;
    if (const int rc = model.open(DbFile::Model, VORN_MODE_WRITE, model_path))
        return rc;
    // The null text is what tells writeDb to remove the item instead of entering one.
    if (const int rc = writeDb(model.handle(), level, kind, nullptr))
        return rc;
    return model.close();
}

} // namespace

// Defines an entry and a delete function for an item. VORN_ITEM_FAMILY(shape, VORN_ITEM_SHAPE)
// gives vorn_basic_entry_shape and vorn_basic_delete_shape; item is only pasted into the names,
// and kind alone decides what is edited.
#define VORN_ITEM_FAMILY(item, kind)                                                               \
    VORNAPI_EXPORT int vorn_basic_entry_##item(const char *input_file, const char *model_path,     \
                                               int level) {                                        \
        return guardedCall([&] { return entryItem(input_file, model_path, level, kind); });        \
    }                                                                                              \
    VORNAPI_EXPORT int vorn_basic_delete_##item(const char *model_path, int level) {               \
        return guardedCall([&] { return deleteItem(model_path, level, kind); });                   \
    }

extern "C" {

// Works on a handle the caller has opened for writing, so several items can be edited before one
// close rewrites the file.
VORNAPI_EXPORT int vorn_basic_writedb(int handle, int level, int kind, const char *text) {
    return guardedCall([&] { return writeDb(handle, level, kind, text); });
}

// The design level is not in this list because its text comes from a template and not from an
// input file; its two functions follow below.
VORN_ITEM_FAMILY(version, VORN_ITEM_VERSION)
VORN_ITEM_FAMILY(author, VORN_ITEM_AUTHOR)
VORN_ITEM_FAMILY(affiliation, VORN_ITEM_AFFILIATION)
VORN_ITEM_FAMILY(param_info, VORN_ITEM_PARAMETER)
VORN_ITEM_FAMILY(instance, VORN_ITEM_INSTANCE)
VORN_ITEM_FAMILY(testvector, VORN_ITEM_TESTVECTOR_SCRIPT)
VORN_ITEM_FAMILY(synthesis_script, VORN_ITEM_SYNTHESIS_SCRIPT)
VORN_ITEM_FAMILY(function_description, VORN_ITEM_FUNCTION_DESCRIPTION)
VORN_ITEM_FAMILY(function_conv, VORN_ITEM_FUNCTION_CONV)
VORN_ITEM_FAMILY(portinfo, VORN_ITEM_FUNCTION_PORT)
VORN_ITEM_FAMILY(entityinfo, VORN_ITEM_ENTITY)
VORN_ITEM_FAMILY(shape, VORN_ITEM_SHAPE)
VORN_ITEM_FAMILY(timing, VORN_ITEM_TIMING)
VORN_ITEM_FAMILY(power, VORN_ITEM_POWER)
VORN_ITEM_FAMILY(function_cycle, VORN_ITEM_FUNCTION_CYCLE)
VORN_ITEM_FAMILY(function_power, VORN_ITEM_FUNCTION_POWER)
VORN_ITEM_FAMILY(shape_method, VORN_ITEM_SHAPE_METHOD)
VORN_ITEM_FAMILY(timing_method, VORN_ITEM_TIMING_METHOD)
VORN_ITEM_FAMILY(power_method, VORN_ITEM_POWER_METHOD)
VORN_ITEM_FAMILY(function_cycle_method, VORN_ITEM_FUNCTION_CYCLE_METHOD)
VORN_ITEM_FAMILY(function_power_method, VORN_ITEM_FUNCTION_POWER_METHOD)

VORNAPI_EXPORT int vorn_basic_entry_design_level(int level, const char *model_path) {
    return guardedCall([&]() -> int {
        // Looked up before the open, so an unknown level touches neither the table nor the file.
        const char *levelName = designLevelName(level);
        if (!levelName)
            return VORN_E_NO_DESIGN_LEVEL;
        OpenFile model;
        if (const int rc = model.open(DbFile::Model, VORN_MODE_WRITE, model_path))
            return rc;
        // The level name becomes the content of the design level element, the very text that
        // writeModelBlock compares to refuse a second block of the level. The other elements start
        // blank, ready to be filled by the entry functions.
        const std::string block = fillTemplate(templates::kNewModelBlock, {levelName});
        if (const int rc = writeDb(model.handle(), level, VORN_ITEM_DESIGN_LEVEL, block.c_str()))
            return rc;
        return model.close();
    });
}

VORNAPI_EXPORT int vorn_basic_delete_design_level(const char *model_path, int level) {
    return guardedCall([&] { return deleteItem(model_path, level, VORN_ITEM_DESIGN_LEVEL); });
}

} // extern "C"
