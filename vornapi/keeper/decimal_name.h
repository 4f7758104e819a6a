// A process's id in decimal, as /proc names its folder, written without the printf family, so
// that the copy of a process that fork made may write it.
#ifndef VORNAPI_KEEPER_DECIMAL_NAME_H
#define VORNAPI_KEEPER_DECIMAL_NAME_H

#include <cstddef>
#include <sys/types.h>

namespace vornapi {

inline void decimalName(pid_t id, char (&name)[16]) {
    char reversed[16];
    std::size_t length = 0;
    for (unsigned long rest = static_cast<unsigned long>(id); length == 0 || rest; rest /= 10)
        reversed[length++] = static_cast<char>('0' + rest % 10);
    for (std::size_t i = 0; i < length; ++i)
        name[i] = reversed[length - 1 - i];
    name[length] = '\0';
}

} // namespace vornapi

#endif
