// keStrUtils: string routines for byte strings and UTF-16 strings.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#if __has_include("keStrUtilsAssign.h")
#include "keStrUtilsAssign.h"
#endif
#if __has_include("keStrUtilsCase.h")
#include "keStrUtilsCase.h"
#endif
#if __has_include("keStrUtilsScan.h")
#include "keStrUtilsScan.h"
#endif
#if __has_include("keStrUtilsCompare.h")
#include "keStrUtilsCompare.h"
#endif
#if __has_include("keStrUtilsSearch.h")
#include "keStrUtilsSearch.h"
#endif
#if __has_include("keStrUtilsTrim.h")
#include "keStrUtilsTrim.h"
#endif
#if __has_include("keStrUtilsQuote.h")
#include "keStrUtilsQuote.h"
#endif
#include "keStrUtilsEscape.h"
