// Enters one model, for tests that run the entry as another user:
//   entry_tool MODEL LIBRARY CLASS
// The exit status is the library's result code.
#include "vornapi/vornapi.h"

int main(int argc, char **argv) {
    if (argc != 4)
        return 2;
    return vorn_basic_entry_model(argv[1], argv[2], argv[3]);
}
