// keRectUtils: points, sizes, rectangles and polygons.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keRectUtilsBase.h"
#include "keRectUtilsRelations.h"
#include "keRectUtilsPolygons.h"
