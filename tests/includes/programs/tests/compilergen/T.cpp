#include "compilergen/programs/Main.h"
