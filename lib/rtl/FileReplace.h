// FileReplace: writing a whole file in one step, so that a reader, or a
// failure half-way, never sees half of it: the bytes go to a new file in the
// same folder, which then takes the old file's place by a rename.
#pragma once

#include <string>

// Replaces the file FileName by Bytes in one step. A symbolic link stays and
// its final target is replaced; an existing file keeps its mode (and its
// owner where that can be kept); a new file gets mode 0666 less the umask.
// The new file is created exclusively beside the target and removed again
// on any failure. Raises EInOutError with the system's error code.
void ReplaceFile(const std::string& FileName, const std::string& Bytes);

// Raises EInOutError "Unable to <Action> file "<FileName>": <system message>"
// with the error code Code.
[[noreturn]] void RaiseFileIOError(const std::string& Action, const std::string& FileName, int Code);
