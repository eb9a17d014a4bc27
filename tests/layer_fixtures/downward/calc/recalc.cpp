// A middle layer that includes from its own layer and below.
#include "calc/recalc.h"
#include "console/keys.h"
#include "core/sheet.h"
