#include "../common/P.h"
#include "../systemc/T.h"
