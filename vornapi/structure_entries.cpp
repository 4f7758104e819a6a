/*
 * Finds one entry at each level of the structure text. The element one call fills in bounds the
 * search of the next: a library in the root, a class in the library, a model in the class.
 * scanResult gets the code to return when that level's entry is absent.
 */
#include "vornapi/structure_entries.h"

#include "vornapi/model_file.h"
#include "vornapi/vornapi.h"

namespace vornapi {

int findLibrary(const Element &root, const char *library, Element *out) {
    return scanResult(findNamedElement(tag::Library, library, root.first(), root.last(), out),
                      VORN_E_NO_LIBRARY);
}

int findClass(const Element &library, const char *cls, Element *out) {
    return scanResult(findNamedElement(tag::Class, cls, library.first(), library.last(), out),
                      VORN_E_NO_CLASS);
}

int findModelLine(const Element &cls, const char *model, Element *out) {
    for (const char *from = cls.first();;) {
        Element e;
        const int rc = findElement(tag::Model, from, cls.last(), &e);
        if (rc != kScanFound)
            return scanResult(rc, VORN_E_NO_MODEL);
        if (e.content() == model) {
            *out = e;
            return VORN_OK;
        }
        // Resumes at the end of the rejected model's content, so a later model can still match.
        from = e.finish.open;
    }
}

} // namespace vornapi
