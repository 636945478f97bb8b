// keHDocReader: the markup tokenizer and the markup document reader.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keHDocReaderParser.h"
#include "keHDocReaderDocument.h"
