// The walk over the libraries, classes and models of a structure-file text, in file order.
#ifndef VORNAPI_STRUCTURE_WALK_H
#define VORNAPI_STRUCTURE_WALK_H

#include "vornapi/finfo_table.h"
#include "vornapi/tag_scanner.h"

#include <string>
#include <string_view>

namespace vornapi {

// Calls visit(library, class, class element) for every class in file order, until visit
// returns nonzero (which is then the result). 34 on broken tags.
template <class Visit> int forEachClass(TextRange structure, Visit visit) {
    for (const char *from = structure.begin;;) {
        Element library;
        int rc = findElement(tag::StructLibrary, from, structure.end, &library);
        if (rc == kScanAbsent)
            return VORN_OK;
        std::string libraryName;
        if (rc == kScanFound)
            rc = readAttribute(library.start, nullptr, &libraryName);
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        for (const char *inner = library.first();;) {
            Element cls;
            rc = findElement(tag::Class, inner, library.last(), &cls);
            if (rc == kScanAbsent)
                break;
            std::string className;
            if (rc == kScanFound)
                rc = readAttribute(cls.start, nullptr, &className);
            if (rc != kScanFound)
                return VORN_E_BROKEN_TAGS;
            if (const int stop = visit(libraryName, className, cls))
                return stop;
            inner = cls.finish.close;
        }
        from = library.finish.close;
    }
}

// Calls visit(model name) for every <model> of a class in order, until it returns nonzero.
template <class Visit> int forEachModel(const Element &cls, Visit visit) {
    for (const char *from = cls.first();;) {
        Element model;
        const int rc = findElement(tag::Model, from, cls.last(), &model);
        if (rc == kScanAbsent)
            return VORN_OK;
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        if (const int stop = visit(model.content()))
            return stop;
        from = model.finish.open;
    }
}

} // namespace vornapi

#endif
