#include "generator/core/B.h"
