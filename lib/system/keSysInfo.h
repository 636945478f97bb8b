// keSysInfo: what the program can learn about the machine it runs on.
//
// Umbrella header of the module: it includes the module's topic headers.
#pragma once

#include "keSysInfoSystem.h"
#include "keSysInfoProcessor.h"
