/*
 * Passes calls from worker threads to the main thread through a shared queue. Each queue entry
 * lives on the stack of the waiting worker, and one mutex guards the queue, the wake counter and
 * the done flags. A worker queues its call in Synchronize and sleeps on FCallerWake. The main
 * thread takes calls in ProcessPending, either directly or from ServeUntil, and marks each one
 * done. TDaxThread runs Execute on a pthread. WaitFor serves the invoker until Finished is set,
 * then joins the thread.
 */
#include "daxInvoker.h"

#include <chrono>
#include <cstdio>
#include <system_error>

TDaxInvoker::TDaxInvoker() : FMainThread(std::this_thread::get_id()) {}

void TDaxInvoker::SetMainThread() { FMainThread.store(std::this_thread::get_id()); }

bool TDaxInvoker::IsMainThread() const { return FMainThread.load() == std::this_thread::get_id(); }

void TDaxInvoker::Synchronize(const std::function<void()>& Call) {
  if (IsMainThread()) {
    Call();
    return;
  }
  // Item lives on this worker's stack. This is valid because the worker does not return until the
  // main thread has set Done.
  TCall Item{&Call, nullptr, false};
  std::function<void()> Notify;
  {
    std::lock_guard<std::mutex> L(FLock);
    FPending.push_back(&Item);
    // The handler is copied under the lock and run outside it, so a handler can use the invoker
    // without deadlocking.
    Notify = FOnPending;
  }
  // Wakes a main thread sleeping in ServeUntil, whose wait condition checks FPending.
  FMainWake.notify_all();
  if (Notify) Notify();
  std::unique_lock<std::mutex> L(FLock);
  FCallerWake.wait(L, [&] { return Item.Done; });
  if (Item.Error) std::rethrow_exception(Item.Error);
}

int32_t TDaxInvoker::ProcessPending() {
  if (!IsMainThread()) return 0;
  int32_t Count = 0;
  for (;;) {
    TCall* Item;
    {
      std::lock_guard<std::mutex> L(FLock);
      // Calls are taken one at a time, and the lock is released while each runs. Workers can keep
      // queuing calls, and those are served in this same pass.
      if (FPending.empty()) break;
      Item = FPending.front();
      FPending.pop_front();
    }
    std::exception_ptr Error;
    try {
      (*Item->Call)();
    } catch (...) {
      Error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> L(FLock);
      Item->Error = std::move(Error);  // the caller alone holds the exception now
      Item->Done = true;
    }
    FCallerWake.notify_all();
    ++Count;
  }
  return Count;
}

bool TDaxInvoker::HasPending() const {
  std::lock_guard<std::mutex> L(FLock);
  return !FPending.empty();
}

void TDaxInvoker::ServeUntil(const std::function<bool()>& Done) { ServeUntil(Done, nullptr); }

void TDaxInvoker::ServeUntil(const std::function<bool()>& Done, const std::function<void(int32_t Ms)>& Sleep) {
  const bool Main = IsMainThread();
  for (;;) {
    uint64_t Seen;
    {
      std::lock_guard<std::mutex> L(FLock);
      // The wake counter is read before Done is checked. A Wake that arrives after that check
      // changes the counter, so the wait below ends at once instead of missing it.
      Seen = FWakeCount;
    }
    if (Main) ProcessPending();
    if (Done()) return;
    if (Main && Sleep) {
      Sleep(DaxServeSliceMs);
      continue;
    }
    std::unique_lock<std::mutex> L(FLock);
    FMainWake.wait_for(L, std::chrono::milliseconds(DaxServeSliceMs),
                       [&] { return FWakeCount != Seen || (Main && !FPending.empty()); });
  }
}

void TDaxInvoker::Wake() {
  {
    std::lock_guard<std::mutex> L(FLock);
    ++FWakeCount;
  }
  FMainWake.notify_all();
}

void TDaxInvoker::SetOnPending(std::function<void()> Handler) {
  std::lock_guard<std::mutex> L(FLock);
  FOnPending = std::move(Handler);
}

TDaxInvoker& MainInvoker() {
  static TDaxInvoker Invoker;
  return Invoker;
}

namespace {
// Creates the program's invoker before main runs, so that its main thread is
// the program's first thread.
[[maybe_unused]] const bool MainInvokerCreated = (MainInvoker(), true);
}  // namespace

// --- TDaxErrorLog ---

TDaxErrorLog::TDaxErrorLog(std::string Name)
    : Clock([] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
      }),
      Write([](const std::string& Line) {
        std::fprintf(stderr, "%s\n", Line.c_str());
        std::fflush(stderr);
      }),
      FName(std::move(Name)) {}

bool TDaxErrorLog::Report(const std::string& Message) {
  const int64_t Now = Clock();
  // FWritten makes sure the first line is always written. For example, lines at 0 ms, 400 ms and
  // 1000 ms: the second is suppressed and the third is written.
  if (FWritten && Now - FLastMs < 1000) {
    ++FSuppressed;
    return false;
  }
  FWritten = true;
  FLastMs = Now;
  FSuppressed = 0;
  Write(FName + ": " + Message);
  return true;
}

bool TDaxErrorLog::ReportCurrentException() {
  try {
    // Rethrowing the exception being handled lets each catch clause choose the message by its
    // type.
    throw;
  } catch (const std::exception& E) {
    return Report(E.what());
  } catch (...) {
    return Report("unknown exception");
  }
}

// --- TDaxThread ---

TDaxThread::TDaxThread(TDaxInvoker& Invoker, std::string Name, size_t StackSize)
    : FInvoker(Invoker), FErrors(std::move(Name)), FStackSize(StackSize) {}

TDaxThread::~TDaxThread() {
  Terminate();
  WaitFor();
}

void TDaxThread::Start() {
  std::lock_guard<std::mutex> L(FJoinLock);
  if (FStarted.load() || FTerminated.load()) return;
  pthread_attr_t Attr;
  int R = pthread_attr_init(&Attr);
  if (R == 0) {
    R = pthread_attr_setstacksize(&Attr, FStackSize);
    if (R == 0) {
      // FStarted is set before the thread can run, so the new thread already sees Started as true.
      // It is cleared again if creating the thread fails.
      FStarted.store(true);
      R = pthread_create(&FThread, &Attr, &TDaxThread::ThreadEntry, this);
      if (R != 0) FStarted.store(false);
    }
    pthread_attr_destroy(&Attr);
  }
  if (R != 0) throw std::system_error(R, std::generic_category(), "cannot start the thread " + Name());
  FJoinable = true;
}

void* TDaxThread::ThreadEntry(void* Self) {
  static_cast<TDaxThread*>(Self)->Run();
  return nullptr;
}

void TDaxThread::Terminate() {
  {
    std::lock_guard<std::mutex> L(FStateLock);
    // The flag is stored under FStateLock so that Pause cannot check its predicate and then miss
    // the notification.
    FTerminated.store(true);
  }
  FPauseWake.notify_all();
}

void TDaxThread::WaitFor() {
  std::lock_guard<std::mutex> L(FJoinLock);
  if (!FJoinable) return;
  // The main thread serves queued calls before joining. Otherwise a worker blocked in Synchronize
  // would never finish, and the join would wait forever.
  FInvoker.ServeUntil([this] { return Finished(); });
  pthread_join(FThread, nullptr);
  FJoinable = false;
}

void TDaxThread::Pause(int32_t Ms) {
  if (OnPause) {
    OnPause(Ms);
    return;
  }
  std::unique_lock<std::mutex> L(FStateLock);
  FPauseWake.wait_for(L, std::chrono::milliseconds(Ms), [this] { return FTerminated.load(); });
}

void TDaxThread::Run() {
  try {
    Execute();
  } catch (...) {
    // The body has ended; all that is left is to say why.
    FErrors.ReportCurrentException();
  }
  // Finished is set before Wake, so the ServeUntil inside WaitFor sees it on its next check.
  FFinished.store(true);
  FInvoker.Wake();
}
