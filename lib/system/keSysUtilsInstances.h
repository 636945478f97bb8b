// keSysUtilsInstances: the instance counter and the command-line lookups.
//
// Instance counter: the running copies of a program count themselves in a
// System V shared-memory segment keyed on the full path of the executable,
// so that a program can tell whether it is the only copy and wait until an
// earlier copy has ended. Command line: whether a switch is present and
// which value follows it.
#pragma once

#include <cstdint>
#include <string>

// ---- Instance counter and command line ----

// The running executable's file name without folder and extension (the last
// "." and what follows, unless that "." is the first character).
void GetProgramName(std::string& Name);

// Creates or opens the shared counter, attaches it, counts this copy in and
// returns the number of copies; a negative system error number (-errno) when
// it fails, in which case nothing is attached. Attached already: the current
// count, this copy is not counted twice.
int32_t AttachInstanceCounter();
// Counts this copy out and detaches; the last copy removes the segment.
// Returns the new count, or -1 when nothing was attached or the removal failed.
// Runs by itself when the program ends.
int32_t ReleaseInstanceCounter();
// The number of copies as this copy saw it when it counted itself in (it
// attaches on the first call); 0 when the counter could not be attached.
int32_t InstanceCount();
// The number of copies now; 0 when nothing is attached.
int32_t CurrentInstanceCount();
// True when this copy is the only one.
bool IsFirstInstance();
// Waits until this copy is the only one, polling every 50 ms; TimeoutMs < 0
// waits without limit. False when the time ran out.
bool WaitForSingleInstance(int32_t TimeoutMs);

// Keys the counter on Path in place of the running executable ("" goes back
// to the executable); takes effect at the next attachment. For tests.
void SetInstanceCounterKeyPath(const std::string& Path);

// True when one of the arguments after the program name equals Name, ASCII
// letters compared without case.
bool ParamExists(const std::string& Name);
// Finds Name like ParamExists; Value is the argument after it, or "" when
// there is none or it begins with "/".
bool GetParamValue(const std::string& Name, std::string& Value);
