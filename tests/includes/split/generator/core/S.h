#include \
    "generator/hdl/B.h"
