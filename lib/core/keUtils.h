// keUtils: value and compare helpers, byte order, bits and flags.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keUtilsValues.h"
#include "keUtilsBits.h"
#include "keUtilsVariants.h"
