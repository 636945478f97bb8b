// keStrNumbers: number texts: parsing, floats and SI suffixes, writers and Roman numerals.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keStrNumbersParse.h"
#include "keStrNumbersFloat.h"
#include "keStrNumbersWriters.h"
#include "keStrNumbersSanitize.h"
#include "keStrNumbersNatural.h"
