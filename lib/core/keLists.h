// keLists: the library's containers.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keListsBase.h"
#include "keListsQueues.h"
#include "keListsNumbers.h"
#include "keListsIdent.h"
#include "keListsFast.h"
#include "keListsMatrix.h"
#include "keListsRanges.h"
