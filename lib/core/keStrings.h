// keStrings: character buffers, text streams and files, the named-values stream, INI files,
// length-prefixed records, file finder.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keStringsBuffers.h"
#include "keStringsTextFiles.h"
#include "keStringsNamedValues.h"
#include "keStringsIni.h"
#include "keStringsLenStrings.h"
#include "keStringsFinder.h"
