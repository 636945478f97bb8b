// The hold of the signals that end a program: while a hold lives none of
// them takes effect, in any thread; once the last hold ends, what came takes
// effect as the program has it, and its dispositions are as they were.
#include "SignalHold.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "IdleThread.h"

namespace held_signals {

std::atomic<int> HandlerRuns{0};
void CountRun(int) { ++HandlerRuns; }

// Until Signal, sent to the process, has been taken by a thread that does
// not block it (or was discarded, being ignored).
void AwaitTaken(int Signal) {
  for (;;) {
    sigset_t Pending;
    ::sigpending(&Pending);
    if (!::sigismember(&Pending, Signal)) return;
    std::this_thread::yield();
  }
}

enum class THow { Default, Handler, Ignored };

// What the program has for a signal: How, with a mask and flags of its own,
// so that a disposition put back in part is told from one put back whole.
struct sigaction ProgramAction(THow How) {
  struct sigaction A {};
  A.sa_handler = How == THow::Default ? SIG_DFL : How == THow::Ignored ? SIG_IGN : CountRun;
  ::sigemptyset(&A.sa_mask);
  ::sigaddset(&A.sa_mask, SIGUSR2);
  A.sa_flags = SA_RESTART | SA_NODEFER;
  return A;
}

bool SameAction(const struct sigaction& A, const struct sigaction& B) {
  constexpr int Flags = SA_RESTART | SA_NODEFER | SA_SIGINFO;
  return A.sa_handler == B.sa_handler && (A.sa_flags & Flags) == (B.sa_flags & Flags) &&
         ::sigismember(&A.sa_mask, SIGUSR2) == ::sigismember(&B.sa_mask, SIGUSR2);
}

// The child's exit codes, for the messages.
enum : int { Passed = 0, RanWhileHeld = 10, NotPutBack = 11, Lost = 12 };

std::string Said(int Status) {
  if (WIFSIGNALED(Status)) return std::string("ended by ") + strsignal(WTERMSIG(Status));
  switch (WEXITSTATUS(Status)) {
    case Passed: return "passed";
    case RanWhileHeld: return "the program's handler ran while the hold lived";
    case NotPutBack: return "the program's disposition is not as it was";
    case Lost: return "the signal was lost";
    default: return "exit " + std::to_string(WEXITSTATUS(Status));
  }
}

// A signal sent to the process while a thread holds, taken by another
// thread: the program lives on (and its handler waits) until the hold ends;
// then a default signal ends it, a handler runs, an ignored signal stays
// ignored; the dispositions are as the program set them.
TEST(SignalHold, ASignalTakesEffectOnceTheHoldEnds) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer hands a signal to a thread only where it chooses (never in a read)";
#endif
  const struct {
    int Signal;
    THow How;
  } Cases[] = {{SIGINT, THow::Default},  {SIGTERM, THow::Default}, {SIGHUP, THow::Default},
               {SIGQUIT, THow::Default}, {SIGINT, THow::Handler},  {SIGTERM, THow::Handler},
               {SIGHUP, THow::Ignored},  {SIGQUIT, THow::Ignored}};
  for (const auto& C : Cases) {
    const char* How = C.How == THow::Default ? "default" : C.How == THow::Handler ? "a handler" : "ignored";
    SCOPED_TRACE(std::string(strsignal(C.Signal)) + ", " + How);
    int Survived[2];
    ASSERT_EQ(0, ::pipe(Survived));
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      ::close(Survived[0]);
      const struct sigaction Program = ProgramAction(C.How);
      ::sigaction(C.Signal, &Program, nullptr);
      testenv::StartIdleThread();
      {
        TSignalHold Hold;
        ::kill(::getpid(), C.Signal);
        AwaitTaken(C.Signal);
        if (HandlerRuns != 0) ::_exit(RanWhileHeld);
        (void)!::write(Survived[1], "x", 1);
      }
      ::alarm(60);  // a lost signal never comes
      if (C.How == THow::Handler)
        while (HandlerRuns == 0) std::this_thread::yield();
      if (C.How == THow::Default) {
        for (;;) ::pause();
      }
      struct sigaction Now {};
      ::sigaction(C.Signal, nullptr, &Now);
      ::_exit(SameAction(Now, Program) && HandlerRuns <= 1 ? Passed : NotPutBack);
    }
    ::close(Survived[1]);
    char Byte;
    const ssize_t Read = ::read(Survived[0], &Byte, 1);
    ::close(Survived[0]);
    int Status = 0;
    ASSERT_EQ(Child, ::waitpid(Child, &Status, 0));
    EXPECT_EQ(1, Read) << "ended while the hold lived: " << Said(Status);
    if (C.How == THow::Default)
      EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == C.Signal) << Said(Status);
    else
      EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == Passed) << Said(Status);
  }
}

// Holds in two threads at once are one hold of the process: a signal that
// came while both lived takes effect only once the later of them has ended
// too, whichever began first.
TEST(SignalHold, ASignalWaitsForTheLastHold) {
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    const struct sigaction Program = ProgramAction(THow::Handler);
    ::sigaction(SIGTERM, &Program, nullptr);
    std::mutex M;
    std::condition_variable Changed;
    int Step = 0;  // 1: the second holds; 2: the first has ended
    const auto Reach = [&](int S) {
      const std::lock_guard Lock(M);
      Step = S;
      Changed.notify_all();
    };
    const auto Await = [&](int S) {
      std::unique_lock Lock(M);
      Changed.wait(Lock, [&] { return Step >= S; });
    };
    std::thread Second;
    {
      TSignalHold First;
      Second = std::thread([&] {
        TSignalHold Hold;
        Reach(1);
        Await(2);
        if (HandlerRuns != 0) ::_exit(RanWhileHeld);
      });
      Await(1);
      ::kill(::getpid(), SIGTERM);  // blocked in both: pending for the process
    }
    Reach(2);
    Second.join();
    ::alarm(60);
    while (HandlerRuns == 0) std::this_thread::yield();
    struct sigaction Now {};
    ::sigaction(SIGTERM, nullptr, &Now);
    ::_exit(SameAction(Now, Program) ? Passed : NotPutBack);
  }
  int Status = 0;
  ASSERT_EQ(Child, ::waitpid(Child, &Status, 0));
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == Passed) << Said(Status);
}

}  // namespace held_signals
