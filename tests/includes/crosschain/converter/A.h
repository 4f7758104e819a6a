#include "assembler/B.h"
