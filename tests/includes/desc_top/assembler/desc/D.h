#include "assembler/P.h"
