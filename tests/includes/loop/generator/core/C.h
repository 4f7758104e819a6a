#include "generator/core/A.h"
