// keLists: the library's containers.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#if __has_include("keListsBase.h")
#include "keListsBase.h"
#endif
#if __has_include("keListsQueues.h")
#include "keListsQueues.h"
#endif
#if __has_include("keListsNumbers.h")
#include "keListsNumbers.h"
#endif
#if __has_include("keListsIdent.h")
#include "keListsIdent.h"
#endif
#if __has_include("keListsFast.h")
#include "keListsFast.h"
#endif
#include "keListsMatrix.h"
#include "keListsRanges.h"
