// The top layer includes from any layer.
#include "app/program.h"
#include "calc/recalc.h"
#include "core/sheet.h"
#include "menus/menus.h"
