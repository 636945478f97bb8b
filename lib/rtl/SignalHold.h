// TSignalHold: keeps the signals that end a program from cutting a piece of
// work that must not stop half-way (a file written over in place).
//
// While a hold lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT take no effect in
// any thread of the process: they are blocked in the thread that holds, and
// where another thread takes one, a handler of the hold's records it in the
// program's stead. When the last hold of the process ends, the program's own
// dispositions are back exactly as they were and what arrived takes effect
// as the program has it: its handler runs, an ignored signal stays ignored,
// a default one ends the program. Holds in several threads at once share one
// hold of the process, which ends with the last of them.
//
// Not held off: SIGKILL and SIGSTOP (nothing can hold them), a signal that a
// thread takes with sigwait, and a change of one of the four dispositions by
// another thread while a hold lives (the end of the hold puts back what was
// there when it began).
#pragma once

#include <signal.h>

class TSignalHold {
 public:
  TSignalHold();
  ~TSignalHold();
  TSignalHold(const TSignalHold&) = delete;
  TSignalHold& operator=(const TSignalHold&) = delete;

 private:
  sigset_t FThreadMask;  // the holding thread's mask before the hold
};
