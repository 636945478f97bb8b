// A thread for the signal tests (in a child process of the test): it waits
// for nothing and blocks no signal, so that a signal sent to the process
// may be taken by it, as by the other threads of a window program.
#pragma once

#include <unistd.h>

#include <thread>

namespace testenv {

// Starts it; it lives as long as the process.
inline void StartIdleThread() {
  static int Idle[2];
  if (::pipe(Idle) != 0) ::_exit(5);
  std::thread([] {
    char Byte;
    (void)!::read(Idle[0], &Byte, 1);
  }).detach();
}

}  // namespace testenv
