#include "compilergen/writers/W.h"
