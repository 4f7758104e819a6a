#include "generator/core/String.h"
