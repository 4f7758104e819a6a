/*
 * Checks the names of one VHDL component and throws a generation error for a name that VHDL cannot
 * take or cannot tell from an earlier one. A declared name passes the identifier and reserved word
 * tests, then enters a map under its lower-case form, with its first spelling as the value. A
 * later name that meets the same key is refused, and the kept spelling decides which message it
 * gets.
 */
#include "generator/writers/vhdl/VHDLNames.h"

#include "common/vhdl_reserved_words.h"
#include "generator/core/GeneratorErrors.h"

#include <cctype>

namespace Plg {

namespace {

std::string lowerCase(const char *name) {
    std::string lower = name;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string quoted(const std::string &text) { return "`" + text + "'"; }

} // namespace

bool isVhdlIdentifier(const char *name) {
    // An empty name fails here too, as its first character is the terminating NUL; the loop below
    // can therefore start at name + 1.
    if (!std::isalpha(static_cast<unsigned char>(*name)))
        return false;
    for (const char *p = name + 1; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '_') {
            // An underscore stands between two letters or digits.
            if (p[1] == '_' || p[1] == '\0')
                return false;
        } else if (!std::isalnum(c)) {
            return false;
        }
    }
    return true;
}

bool isVhdlReservedWord(const char *name) { return orvane::isVhdlReservedWord(name); }

VHDLNameScope::VHDLNameScope(const String &component) : component_(component.c_str()) {}

void VHDLNameScope::checkIdentifier(const String &name) const {
    if (!isVhdlIdentifier(name.c_str()))
        throw generationError("name " + quoted(name.c_str()) + " of component " +
                              quoted(component_) + " is not a VHDL identifier.");
    if (isVhdlReservedWord(name.c_str()))
        throw generationError("name " + quoted(name.c_str()) + " of component " +
                              quoted(component_) + " is a VHDL reserved word.");
}

void VHDLNameScope::declare(const String &name) {
    checkIdentifier(name);
    // emplace leaves an existing entry alone, so the iterator leads to the earlier spelling: after
    // Clk, a second Clk gets the message for a repeat and CLK the one for letter case.
    const auto inserted = declared_.emplace(lowerCase(name.c_str()), name.c_str());
    const std::string &earlier = inserted.first->second;
    if (inserted.second)
        return;
    if (earlier == name.c_str())
        throw generationError("name " + quoted(earlier) + " is declared twice in component " +
                              quoted(component_) + ".");
    throw generationError("names " + quoted(earlier) + " and " + quoted(name.c_str()) +
                          " of component " + quoted(component_) +
                          " are one name in VHDL, which ignores letter case.");
}

} // namespace Plg
