// keSysUtils: small services that touch the processor, the kernel and the
// desktop.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keSysUtilsInstances.h"
#include "keSysUtilsServices.h"
#include "keSysUtilsKeys.h"
