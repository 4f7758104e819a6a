// Hash values of the key types, for the index that Map keeps beside its ordered entries.
//
// A Map looks keys up through a hash index; the hash only has to agree with the key type's
// operator== (equal keys, equal hashes). Plain words and pointers hash by value (pointers by
// address, never by what they point to). A new key type supplies an overload
//     std::size_t hashValue(const MyKey &key);
// in namespace Plg, combining the hashes of the members that its operator== compares (use
// hashCombine). The hash never influences iteration order.
#ifndef PLG_KEYHASH_H
#define PLG_KEYHASH_H

#include "generator/core/BinLiteral.h"
#include "generator/core/Pair.h"
#include "generator/core/PortInfo.h"
#include "generator/core/Range.h"
#include "generator/core/ResrcPortPair.h"
#include "generator/core/String.h"
#include "generator/core/Type.h"

#include <cstddef>
#include <functional>
#include <type_traits>

namespace Plg {

inline std::size_t hashCombine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <class T>
std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, std::size_t> hashValue(T value) {
    return std::hash<T>{}(value);
}

template <class T> std::size_t hashValue(T *pointer) {
    return std::hash<const volatile void *>{}(pointer);
}

std::size_t hashValue(const String &text);
std::size_t hashValue(const Range &range);
std::size_t hashValue(const Type &type);
std::size_t hashValue(const BinLiteral &literal);
std::size_t hashValue(const PortInfo &port);
std::size_t hashValue(const ResrcPortPair &pair);

template <class A, class B> std::size_t hashValue(const Pair<A, B> &pair) {
    return hashCombine(hashValue(pair.first()), hashValue(pair.second()));
}

} // namespace Plg

#endif
