/* Names the header through a macro, which the include directive expands. */
#define HEADER "common/X.h"
#include HEADER
