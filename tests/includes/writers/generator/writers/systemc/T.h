#include "generator/writers/common/P.h"
