#include "SignalHold.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

// The signals that would end a program in the middle of the work.
constexpr int HeldSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t HeldCount = std::size(HeldSignals);

// The hold of the process, shared by the threads that hold.
std::mutex HoldMutex;
int Holds = 0;                            // how many run
struct sigaction HeldActions[HeldCount];  // the program's own dispositions
bool HeldReplaced[HeldCount];             // whether the recorder stands in for one
std::atomic<bool> HeldArrived[HeldCount];
// Whether a hold runs, for the recorder: another thread may have taken a
// signal while the recorder stood in, and run it only once the last hold
// has ended and put the program's dispositions back.
std::atomic<bool> HoldsRun{false};
std::atomic<int> RecordersRunning{0};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used in a signal handler");

void RecordHeldSignal(int Signal) {
  const int Errno = errno;
  ++RecordersRunning;
  if (HoldsRun) {
    for (size_t I = 0; I < HeldCount; ++I)
      if (HeldSignals[I] == Signal) HeldArrived[I] = true;
  } else {
    // Too late for the hold that was: sent again, to take effect as the
    // program has it now.
    ::kill(::getpid(), Signal);
  }
  --RecordersRunning;
  errno = Errno;
}

}  // namespace

TSignalHold::TSignalHold() {
  sigset_t Set;
  ::sigemptyset(&Set);
  for (const int Signal : HeldSignals) ::sigaddset(&Set, Signal);
  ::pthread_sigmask(SIG_BLOCK, &Set, &FThreadMask);
  const std::lock_guard Lock(HoldMutex);
  if (Holds++ > 0) return;
  HoldsRun = true;
  struct sigaction Record {};
  Record.sa_handler = RecordHeldSignal;
  Record.sa_mask = Set;
  Record.sa_flags = SA_RESTART;
  for (size_t I = 0; I < HeldCount; ++I) {
    // An ignored signal stays ignored: nothing to record.
    struct sigaction Now {};
    HeldReplaced[I] = ::sigaction(HeldSignals[I], nullptr, &Now) == 0 &&
                      ((Now.sa_flags & SA_SIGINFO) != 0 || Now.sa_handler != SIG_IGN) &&
                      ::sigaction(HeldSignals[I], &Record, &HeldActions[I]) == 0;
  }
}

TSignalHold::~TSignalHold() {
  {
    const std::lock_guard Lock(HoldMutex);
    if (--Holds == 0) {
      for (size_t I = 0; I < HeldCount; ++I)
        if (HeldReplaced[I]) ::sigaction(HeldSignals[I], &HeldActions[I], nullptr);
      // A recorder that runs from here on sends its signal again itself;
      // one that saw the hold still run has recorded it once it is done.
      HoldsRun = false;
      while (RecordersRunning > 0) std::this_thread::yield();
      for (size_t I = 0; I < HeldCount; ++I)
        if (HeldArrived[I].exchange(false)) ::kill(::getpid(), HeldSignals[I]);
    }
  }
  // A signal meant for this thread, or sent again above, comes now.
  ::pthread_sigmask(SIG_SETMASK, &FThreadMask, nullptr);
}
