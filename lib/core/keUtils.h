// keUtils: value and compare helpers, byte order, bits and flags.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#if __has_include("keUtilsValues.h")
#include "keUtilsValues.h"
#endif
#if __has_include("keUtilsBits.h")
#include "keUtilsBits.h"
#endif
#if __has_include("keUtilsVariants.h")
#include "keUtilsVariants.h"
#endif
