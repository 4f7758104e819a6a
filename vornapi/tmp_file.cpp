// Temporary files of the library and its callers.
#include "vornapi/vornapi.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

// mkstemp rewrites the name in place, so it needs a writable buffer. The file stays behind, empty
// and closed.
extern "C" VORNAPI_EXPORT int vorn_make_tmp_file(char *template_name) {
    if (!template_name)
        return VORN_E_TMP_FILE;
    const size_t length = std::strlen(template_name);
    // The length test keeps the suffix pointer inside the string.
    if (length < 6 || std::strcmp(template_name + length - 6, "XXXXXX") != 0)
        return VORN_E_TMP_FILE;
    const int fd = mkstemp(template_name);
    if (fd < 0)
        return VORN_E_TMP_FILE;
    ::close(fd);
    return VORN_OK;
}
