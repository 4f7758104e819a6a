#include "generator/controller/ControllerComponent.h"
