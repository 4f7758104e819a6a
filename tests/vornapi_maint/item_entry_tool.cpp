// Enters the text of a file as a model's version, for tests that run the entry under limits:
//   item_entry_tool INPUT MODEL_PATH LEVEL
// prints "vorn_basic_entry_version: CODE"; the exit status is the library's result code.
#include "vornapi/vornapi.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 4)
        return 2;
    const int rc = vorn_basic_entry_version(argv[1], argv[2], std::atoi(argv[3]));
    std::printf("vorn_basic_entry_version: %d\n", rc);
    return rc;
}
