// The names that one VHDL architecture declares, checked before anything is written: VHDL
// reads identifiers without regard to letter case and reserves its keywords, so names that
// are distinct for the generator may be one name, or no name, for a VHDL tool.
#ifndef PLG_VHDLNAMES_H
#define PLG_VHDLNAMES_H

#include "generator/core/String.h"

#include <string>
#include <unordered_map>

namespace Plg {

class VHDLNameScope {
public:
    // The scope of the architecture of the named component.
    explicit VHDLNameScope(const String &component);

    // Declares a name. Raises a generation error when the name is no VHDL identifier, is a VHDL
    // reserved word, was declared before, or differs only in letter case from a name declared
    // before (the message names both).
    void declare(const String &name);

    // A name that must be a usable identifier but is declared elsewhere (the entity name).
    void checkIdentifier(const String &name) const;

private:
    std::string component_;
    std::unordered_map<std::string, std::string> declared_; // lower-case name -> name
};

// True for a VHDL basic identifier: a letter, then letters, digits and single underscores
// between them.
bool isVhdlIdentifier(const char *name);

// True for a reserved word of VHDL (any letter case).
bool isVhdlReservedWord(const char *name);

} // namespace Plg

#endif
