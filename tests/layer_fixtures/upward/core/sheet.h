// A ground-layer header that reaches for the top layer.
#pragma once

#include "app/program.h"
#include "core/strvar.h"
