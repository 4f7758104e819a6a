// Enters one model, or one class, for tests that run the entry as another user:
//   entry_tool MODEL LIBRARY CLASS
//   entry_tool --class CLASS LIBRARY
// The exit status is the library's result code.
#include "vornapi/vornapi.h"

#include <cstring>

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--class") == 0)
        return vorn_basic_entry_class(argv[2], argv[3]);
    if (argc != 4)
        return 2;
    return vorn_basic_entry_model(argv[1], argv[2], argv[3]);
}
