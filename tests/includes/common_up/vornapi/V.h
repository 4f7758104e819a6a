#include "common/C.h"
