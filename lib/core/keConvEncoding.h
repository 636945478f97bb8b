// keConvEncoding: charset aliases, encoding detection and conversion.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#if __has_include("keConvEncodingAliases.h")
#include "keConvEncodingAliases.h"
#endif
#if __has_include("keConvEncodingConvert.h")
#include "keConvEncodingConvert.h"
#endif
#include "keConvEncodingSets.h"
