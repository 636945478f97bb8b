// daxInvoker: the hand-over of calls from worker threads to the main thread,
// and the worker thread class of the range core that uses it.
//
// A worker that must have something done on the main thread (a change the
// windows show) calls Synchronize and waits; the main thread runs waiting
// calls whenever it pumps the invoker: the window program from its event loop
// (it posts an event from OnPending), tests by calling ProcessPending. A main
// thread that waits for a worker to end keeps pumping meanwhile (ServeUntil,
// TDaxThread::WaitFor), so that stopping a worker cannot deadlock.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The stack of every worker thread of the range core (the gear's queue
// threads and the dispatcher).
inline constexpr size_t DaxThreadStackSize = 4 * 1024 * 1024;
// The longest sleep of ServeUntil between two checks of its condition.
inline constexpr int32_t DaxServeSliceMs = 10;

// Runs calls of worker threads on the main thread and lets each worker wait
// for its call.
class TDaxInvoker {
 public:
  // The constructing thread becomes the main thread.
  TDaxInvoker();
  TDaxInvoker(const TDaxInvoker&) = delete;
  TDaxInvoker& operator=(const TDaxInvoker&) = delete;

  // Makes the calling thread the main thread.
  void SetMainThread();
  // Whether the calling thread is the main thread.
  bool IsMainThread() const;

  // Runs Call on the main thread and returns when it has run; on the main
  // thread itself it runs Call at once. An exception of Call is raised again
  // in the calling thread.
  void Synchronize(const std::function<void()>& Call);
  // Main thread: runs every waiting call in the order they came; returns how
  // many ran. Does nothing on another thread.
  int32_t ProcessPending();
  // Whether a call is waiting to be run.
  bool HasPending() const;
  // Waits until Done returns True; on the main thread it runs waiting calls
  // meanwhile. Done is checked after every Wake and at least every 10 ms.
  void ServeUntil(const std::function<bool()>& Done);
  // The same, but the main thread sleeps between two checks through Sleep
  // (for at most the milliseconds it is given; a null Sleep is the
  // invoker's own sleep): a window program waits for its window's events
  // there and handles each as it comes, so that the window is served the
  // whole time, not only between two sleeps. A call queued meanwhile must
  // end the sleep (the window program's OnPending handler posts an event to
  // its loop); a Wake is seen once the sleep is over.
  void ServeUntil(const std::function<bool()>& Done, const std::function<void(int32_t Ms)>& Sleep);
  // Makes ServeUntil check its condition again.
  void Wake();
  // Sets the handler that is raised on a worker thread when it has queued a
  // call (the window program posts an event to its loop from it). Set it
  // before the workers start.
  void SetOnPending(std::function<void()> Handler);

 private:
  struct TCall {
    const std::function<void()>* Call;
    std::exception_ptr Error;
    bool Done = false;
  };

  std::atomic<std::thread::id> FMainThread;
  mutable std::mutex FLock;
  std::condition_variable FMainWake;
  std::condition_variable FCallerWake;
  std::deque<TCall*> FPending;
  uint64_t FWakeCount = 0;
  std::function<void()> FOnPending;
};

// The program's invoker; its main thread is the thread that started the program.
TDaxInvoker& MainInvoker();

// Reports exceptions that a worker swallows, one line each on standard error
// ("<name>: <message>"), at most one line a second so that a fault repeated
// every turn cannot flood the log. Reports from one thread only.
class TDaxErrorLog {
 public:
  explicit TDaxErrorLog(std::string Name);

  const std::string& Name() const { return FName; }
  // Writes the line unless another one was written less than a second ago;
  // true when it was written.
  bool Report(const std::string& Message);
  // Reports the exception being handled (call it inside a catch block): its
  // message, or "unknown exception" for one that is no std::exception.
  bool ReportCurrentException();
  // Lines left out since the last one written.
  int64_t Suppressed() const { return FSuppressed; }

  // Milliseconds of a monotonic clock (steady clock by default; tests set it).
  std::function<int64_t()> Clock;
  // Where the lines go (standard error by default; tests set it).
  std::function<void(const std::string& Line)> Write;

 private:
  std::string FName;
  bool FWritten = false;
  int64_t FLastMs = 0;
  int64_t FSuppressed = 0;
};

// A worker thread that runs Execute until it is asked to terminate. It is
// created suspended and started once, on a stack of its own size (the
// standard thread class cannot be given one, so the system's thread
// attributes are used behind this class).
class TDaxThread {
 public:
  // Name names the thread in error reports.
  TDaxThread(TDaxInvoker& Invoker, std::string Name, size_t StackSize = DaxThreadStackSize);
  // Terminates and waits for the thread. A descendant stops the thread in
  // its own destructor (Terminate, WaitFor), since Execute must not run
  // while the descendant is being destroyed.
  virtual ~TDaxThread();
  TDaxThread(const TDaxThread&) = delete;
  TDaxThread& operator=(const TDaxThread&) = delete;

  // Starts the thread; does nothing when it was started or terminated before.
  // Raises std::system_error when the system cannot start it.
  void Start();
  // Asks the thread to end and cuts its current pause short.
  void Terminate();
  bool Terminated() const { return FTerminated.load(); }
  bool Started() const { return FStarted.load(); }
  // Whether Execute has returned.
  bool Finished() const { return FFinished.load(); }
  // The size of the thread's stack.
  size_t StackSize() const { return FStackSize; }
  // The system's handle of the running thread (its CPU clock, for
  // instance); valid from Start until WaitFor has returned.
  pthread_t NativeHandle() const { return FThread; }
  // Waits until the thread has ended (on the main thread serving the
  // invoker's calls meanwhile); returns at once for a thread never started.
  void WaitFor();
  TDaxInvoker& Invoker() const { return FInvoker; }
  const std::string& Name() const { return FErrors.Name(); }
  // The report of exceptions swallowed on this thread; an exception that ends
  // Execute is reported there too. Change its clock and output before Start.
  TDaxErrorLog& Errors() { return FErrors; }

  // Replaces the pauses of Execute when set (a test records them instead of
  // waiting). Set it before Start.
  std::function<void(int32_t Ms)> OnPause;

 protected:
  // The thread body; it checks Terminated.
  virtual void Execute() = 0;
  // Pauses Ms milliseconds, or until Terminate.
  void Pause(int32_t Ms);
  // Has the main thread run Call and waits for it.
  void Synchronize(const std::function<void()>& Call) { FInvoker.Synchronize(Call); }

 private:
  void Run();
  static void* ThreadEntry(void* Self);

  TDaxInvoker& FInvoker;
  TDaxErrorLog FErrors;
  size_t FStackSize;
  pthread_t FThread{};
  bool FJoinable = false;  // under FJoinLock
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FStarted{false};
  std::atomic<bool> FFinished{false};
  std::mutex FStateLock;
  std::condition_variable FPauseWake;
  std::mutex FJoinLock;
};
