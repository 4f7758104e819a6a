#include "vornapi/V.h"
