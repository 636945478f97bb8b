// keHDocReader: the markup tokenizer and the markup document reader.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#if __has_include("keHDocReaderParser.h")
#include "keHDocReaderParser.h"
#endif
#if __has_include("keHDocReaderDocument.h")
#include "keHDocReaderDocument.h"
#endif
