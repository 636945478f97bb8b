// keHDocUtils: tag attributes, the entity table and the markup text
// converters, the markup scanners and the text of text nodes.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keHDocUtilsBase.h"
#include "keHDocUtilsAttributes.h"
#include "keHDocUtilsEntities.h"
#include "keHDocUtilsScan.h"
#include "keHDocUtilsTextData.h"
