// The file helpers that the topic files of keSysInfo share: names of system
// files below the root folder in use, whole-file reading and line splitting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Name (such as "/proc/cpuinfo") below the root folder in use.
std::string SysInfoPath(std::string_view Name);
// The whole content of a file; False (with the system's error code in Err)
// when it cannot be opened or read.
bool SysInfoReadFile(const std::string& FileName, std::string& Text, int& Err);
// SysInfoReadFile that raises EInOutError on failure.
std::string SysInfoReadFileOrRaise(const std::string& FileName);
// The lines of Text, split at LF, CR LF or CR.
std::vector<std::string_view> SysInfoSplitLines(std::string_view Text);
