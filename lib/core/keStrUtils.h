// keStrUtils: string routines for byte strings and UTF-16 strings.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keStrUtilsAssign.h"
#include "keStrUtilsCase.h"
#include "keStrUtilsScan.h"
#include "keStrUtilsCompare.h"
#include "keStrUtilsSearch.h"
#include "keStrUtilsTrim.h"
#include "keStrUtilsQuote.h"
#include "keStrUtilsEscape.h"
