// keStrNumbers: number texts: parsing, floats and SI suffixes, writers and Roman numerals.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#if __has_include("keStrNumbersParse.h")
#include "keStrNumbersParse.h"
#endif
#if __has_include("keStrNumbersFloat.h")
#include "keStrNumbersFloat.h"
#endif
#if __has_include("keStrNumbersWriters.h")
#include "keStrNumbersWriters.h"
#endif
#include "keStrNumbersSanitize.h"
#include "keStrNumbersNatural.h"
