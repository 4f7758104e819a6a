#include "converter/W.h"
