// The program's command line and the path of the running executable.
//
// The arguments are read once from the kernel (/proc/self/cmdline), so no
// main() has to hand them over; SetCommandLine replaces them (tests, or a
// program that wants to hide arguments it has handled itself).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Number of arguments after the program name.
int32_t ParamCount();
// Argument Index (1 to ParamCount); 0 gives the full path of the running
// executable; any other index gives "".
std::string ParamStr(int32_t Index);
// Replaces the arguments after the program name.
void SetCommandLine(std::vector<std::string> Args);

// The full path of the running executable (symbolic links resolved), or ""
// when the system does not tell it.
std::string ExecutablePath();
