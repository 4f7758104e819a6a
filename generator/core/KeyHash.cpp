/*
 * Hashes the generator's composite map keys by folding member hashes together with hashCombine,
 * down to integers and string bytes. The folding depends on order, so msb and lsb are not
 * interchangeable.
 */
#include "generator/core/KeyHash.h"

namespace Plg {

std::size_t hashValue(const String &text) {
    // FNV-1a over the bytes, matching the byte-wise equality.
    std::size_t h = 0xcbf29ce484222325ULL;
    for (const char *p = text.c_str(); *p; ++p) {
        // Without the cast, a byte above 0x7f could sign-extend where char is signed and flip the
        // high bits of h too.
        h ^= static_cast<unsigned char>(*p);
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::size_t hashValue(const Range &range) {
    return hashCombine(hashValue(range.msb()), hashValue(range.lsb()));
}

std::size_t hashValue(const Type &type) {
    return hashCombine(hashValue(type.kind()), hashValue(type.range()));
}

std::size_t hashValue(const BinLiteral &literal) {
    return hashCombine(hashValue(literal.bits()), hashValue(literal.type()));
}

std::size_t hashValue(const PortInfo &port) {
    std::size_t h = hashCombine(hashValue(port.name()), hashValue(port.type()));
    h = hashCombine(h, hashValue(port.direction()));
    return hashCombine(h, hashValue(port.attribute()));
}

std::size_t hashValue(const ResrcPortPair &pair) {
    return hashCombine(hashValue(pair.resource()), hashValue(pair.port()));
}

} // namespace Plg
