// keConvEncoding: charset aliases, encoding detection and conversion.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keConvEncodingAliases.h"
#include "keConvEncodingConvert.h"
#include "keConvEncodingSets.h"
