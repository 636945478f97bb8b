// keStrings: character buffers, text streams and files, the named-values stream, INI files,
// length-prefixed records, file finder.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#if __has_include("keStringsBuffers.h")
#include "keStringsBuffers.h"
#endif
#if __has_include("keStringsTextFiles.h")
#include "keStringsTextFiles.h"
#endif
#if __has_include("keStringsNamedValues.h")
#include "keStringsNamedValues.h"
#endif
#if __has_include("keStringsIni.h")
#include "keStringsIni.h"
#endif
#if __has_include("keStringsLenStrings.h")
#include "keStringsLenStrings.h"
#endif
#if __has_include("keStringsFinder.h")
#include "keStringsFinder.h"
#endif
