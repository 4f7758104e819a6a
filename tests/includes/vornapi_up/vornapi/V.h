#include "client/Q.h"
