#include "../datapath/D.h"
