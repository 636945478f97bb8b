// The largest input a fuzz target takes, stated once in the target:
//
//   KE_FUZZ_MAX_INPUT(1 << 20);
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
//     if (Size > KeFuzzMaxInput) return 0;
//
// It defines KeFuzzMaxInput and libFuzzer's start hook, which gives libFuzzer
// that size as its -max_len, and -len_control=0 so that it may make inputs of
// any size up to it from the start, unless the command line sets them. Without
// them libFuzzer makes no input longer than its largest seed (or 4096 bytes),
// or grows that limit so slowly that a run of minutes never passes it, and the
// sizes between that and the target's own limit, and the block ends and
// pieces they cross, are never tried. The normal build's replay main does not
// call the hook.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Adds "-max_len=Max" and "-len_control=0" to libFuzzer's arguments, each
// unless they hold it already.
inline void KeFuzzDefaultMaxLen(int* Argc, char*** Argv, size_t Max) {
  static std::vector<std::string> Flags;
  static std::vector<char*> Args;
  Flags.clear();
  for (std::string Flag : {"-max_len=" + std::to_string(Max), std::string("-len_control=0")}) {
    const size_t Name = Flag.find('=') + 1;
    bool Given = false;
    for (int I = 1; I < *Argc; ++I) Given = Given || std::strncmp((*Argv)[I], Flag.c_str(), Name) == 0;
    if (!Given) Flags.push_back(std::move(Flag));
  }
  Args.assign(*Argv, *Argv + *Argc);
  for (std::string& Flag : Flags) Args.push_back(Flag.data());
  Args.push_back(nullptr);
  *Argc = static_cast<int>(Args.size()) - 1;
  *Argv = Args.data();
}

#define KE_FUZZ_MAX_INPUT(Max)                                         \
  static constexpr size_t KeFuzzMaxInput = (Max);                      \
  extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {       \
    KeFuzzDefaultMaxLen(Argc, Argv, KeFuzzMaxInput);                   \
    return 0;                                                          \
  }                                                                    \
  static_assert(KeFuzzMaxInput > 0, "a fuzz target takes some input")
