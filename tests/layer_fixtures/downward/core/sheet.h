// A ground-layer header that includes only its own layer and the system's; an upward include in a
// comment is no include:
// #include "app/program.h"
#pragma once

#include <string>

#include "core/strvar.h"
