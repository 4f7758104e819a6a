#include "designtools/tessar/T.h"
