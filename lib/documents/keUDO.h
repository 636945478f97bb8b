// keUDO: universal data objects - a small tree of typed values (null,
// string, boolean, 32- and 64-bit integer, float, array, object) with one
// common interface, conversions between the scalar types, deep copies and
// path lookup. The JSON reader and writer (keUDO_JSON) build and walk these
// trees.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keUDOData.h"
#include "keUDOArray.h"
#include "keUDONames.h"
#include "keUDOObject.h"
