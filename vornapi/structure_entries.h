// Finding the libraries, classes and model lines of the structure file's text.
#ifndef VORNAPI_STRUCTURE_ENTRIES_H
#define VORNAPI_STRUCTURE_ENTRIES_H

#include "vornapi/tag_scanner.h"

namespace vornapi {

// The <library name="library"> inside the root's content: 0, 1 when there is none, 34 on
// broken tags.
int findLibrary(const Element &root, const char *library, Element *out);

// The <class name="cls"> inside the library: 0, 2 when there is none, 34 on broken tags.
int findClass(const Element &library, const char *cls, Element *out);

// The first <model> of the class whose content is model: 0, 3 when there is none, 34 on
// broken tags.
int findModelLine(const Element &cls, const char *model, Element *out);

} // namespace vornapi

#endif
