#include <converter/A.h>
