#include "generator/core/C.h"
