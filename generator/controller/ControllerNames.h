// Building the controller's generated names from pieces.
#ifndef PLG_CONTROLLERNAMES_H
#define PLG_CONTROLLERNAMES_H

#include "generator/core/RunTimeError.h"
#include "generator/core/String.h"

namespace Plg {

inline void appendPiece(String &out, const String &piece) {
    if (piece.length() != 0 && !out.append(piece))
        throw MemoryError();
}
inline void appendPiece(String &out, const char *piece) {
    if (*piece != '\0' && !out.append(piece))
        throw MemoryError();
}

// The pieces joined in order; a string that cannot grow is a MemoryError, never a short name.
template <class... Pieces> String concat(const Pieces &...pieces) {
    String out;
    (appendPiece(out, pieces), ...);
    return out;
}

// A per-stage family name: the family prefix (ending in '_') and the stage's name, case kept.
inline String prefixed(const char *prefix, const String &stage) { return concat(prefix, stage); }

} // namespace Plg

#endif
