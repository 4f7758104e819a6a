// Rules for the names that become module names and so output file names.
#ifndef PLG_MODULENAME_H
#define PLG_MODULENAME_H

#include "generator/core/String.h"

namespace Plg {

// True for a letter or '_' followed by letters, digits and '_': a name that every target
// language accepts as a module name and that cannot leave the output directory as a path.
bool isModuleName(const char *text);

// True when the text is empty or holds only letters, digits and '_'.
bool isNamePiece(const char *text);

// True for one or more decimal digits.
bool isDecimalDigits(const char *text);

// The value of the first "bit_width=" in a parameter string, up to the next blank, tab or
// the end; empty when there is none or nothing follows the '='.
String bitWidthParameter(const String &parameters);

// The text after the last '/' of a model name (all of it without one; empty when it ends
// in '/').
String lastModelNamePiece(const String &modelName);

} // namespace Plg

#endif
