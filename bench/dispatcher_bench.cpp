// The dispatcher against the simulated radio module with 254 targets on a
// pseudo-terminal: the time of one poll round (the broadcast poll until all
// 254 answers are applied on the main thread), and the dispatcher thread's
// CPU time per second between rounds, which must stay far below 1 % of a
// core (no busy waiting).
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "RadioSim.h"
#include "vekDispatcher.h"
#include "vekExercise.h"
#include "vekSession.h"

namespace {

constexpr int TargetCount = 254;

// Now() runs with the real clock, moved on by the benchmark to make the next
// poll due at once.
std::atomic<int64_t> OffsetMs{0};
TDateTime ClockNow() {
  using namespace std::chrono;
  const int64_t Ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + OffsetMs.load();
  return 45717.0 + static_cast<double>(Ms) / MSecsPerDay;
}

// The CPU clock of the dispatcher thread, learnt on its first pause.
std::atomic<clockid_t> DispatcherClock{0};
std::atomic<bool> DispatcherClockKnown{false};

int64_t CpuNs(clockid_t Clock) {
  timespec T{};
  clock_gettime(Clock, &T);
  return int64_t(T.tv_sec) * 1000000000 + T.tv_nsec;
}

struct TRange {
  std::string Dir;
  std::unique_ptr<radiosim::TSimModule> Module;
  TDaxInvoker Invoker;
  TVekExercise Exercise;
  std::unique_ptr<TVekGround> Ground;
  std::unique_ptr<TVekDispatcher> Dispatcher;

  TRange() {
    char Template[] = "/tmp/dispatcher-bench.XXXXXX";
    Dir = mkdtemp(Template);
    const std::string Link = Dir + "/ttyUSB0";
    Module = std::make_unique<radiosim::TSimModule>(Link);
    for (int N = 1; N <= TargetCount; ++N) {
      radiosim::TSimDevice D;
      D.Number = static_cast<uint8_t>(N);
      D.Kind = N % 4 == 0 ? 'S' : 'T';
      D.Serial = 0x10000u + static_cast<uint32_t>(N);
      D.Address64 = 0x0013A20042000000ull + static_cast<uint64_t>(N);
      D.Address16 = static_cast<uint16_t>(0x200 + N);
      Module->AddDevice(D);
    }
    setenv("KROVEL_SERIAL_DEVICES", Link.c_str(), 1);
    SetNowHook(&ClockNow);
    SessionParams.StartTargetID = 1;
    // Ten directions of 26 targets on four lines.
    for (int I = 0; I < 26; ++I)
      Exercise.Targets.AddTarget(ttTarget, 50 * (1 + I % 4), 10, 0, 0, 0, 1, false, 0, irhrAuto);
    Ground = std::make_unique<TVekGround>(Invoker);
    Ground->Init(10, &Exercise);
    Ground->Resize(1600, 900);
    Dispatcher = std::make_unique<TVekDispatcher>(*Ground, true, Invoker);
    Dispatcher->PurposeOf = [](uint8_t) { return tpGround; };
    Dispatcher->LinkedTargets = nullptr;
    Dispatcher->OnPause = [](int32_t Ms) {
      if (!DispatcherClockKnown.exchange(true)) {
        clockid_t C;
        pthread_getcpuclockid(pthread_self(), &C);
        DispatcherClock = C;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
    };
    Dispatcher->Start();
    if (!Serve([] { return DispatcherClockKnown.load(); }, 10000)) {
      std::fprintf(stderr, "the dispatcher thread did not pause\n");
      std::exit(1);
    }
    // Every device answers and is asked for its information.
    if (!Serve([&] { return AllAnswered(true); }, 60000)) {
      std::fprintf(stderr, "the simulated targets did not all answer (%d)\n", Ground->GetTargetCount());
      std::exit(1);
    }
  }
  ~TRange() {
    Dispatcher.reset();
    Ground.reset();
    Module.reset();
    SetNowHook(nullptr);
    std::filesystem::remove_all(Dir);
  }

  template <class F>
  bool Serve(F Done, int64_t TimeoutMs) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    Invoker.ServeUntil([&] { return Done() || std::chrono::steady_clock::now() > End; });
    return Done();
  }
  // Every target has answered the last status poll (its signal is the
  // simulated 80 %) and, when Info, its information request.
  bool AllAnswered(bool Info) {
    TVekTargetsLock L(Ground->Lock());
    const TVekTargetList& T = Ground->Targets();
    for (int32_t I = 0; I < T.Count(); ++I)
      if (T.Items(I)->Signal() != 80 || (Info && T.Items(I)->Version() == 0)) return false;
    return T.Count() == TargetCount;
  }
  // One poll and its 254 answers; the seconds it took.
  double PollRound() {
    {
      TVekTargetsLock L(Ground->Lock());
      for (int32_t I = 0; I < Ground->Targets().Count(); ++I) Ground->Targets().Items(I)->SetSignal(0);
    }
    OffsetMs += Dispatcher->PollPeriod();  // the next poll is due now
    Dispatcher->Wake();
    const auto T0 = std::chrono::steady_clock::now();
    if (!Serve([&] { return AllAnswered(false); }, 30000)) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
  }
};

TRange& Range() {
  static TRange R;
  return R;
}

void BM_PollRound254(benchmark::State& State) {
  TRange& R = Range();
  double CpuMs = 0;
  for (auto _ : State) {
    const int64_t C0 = CpuNs(DispatcherClock.load());
    const double S = R.PollRound();
    CpuMs += static_cast<double>(CpuNs(DispatcherClock.load()) - C0) / 1e6;
    if (S < 0) {
      State.SkipWithError("a poll round did not complete");
      break;
    }
    State.SetIterationTime(S);
  }
  State.counters["period_ms"] = static_cast<double>(R.Dispatcher->PollPeriod());
  State.counters["dispatcher_cpu_ms"] = benchmark::Counter(CpuMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PollRound254)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DispatcherIdleCpu(benchmark::State& State) {
  TRange& R = Range();
  R.PollRound();  // the next poll is a full period away
  double CpuMs = 0, WallS = 0;
  const int64_t Turns = R.Dispatcher->Turns();
  for (auto _ : State) {
    const int64_t C0 = CpuNs(DispatcherClock.load());
    const auto T0 = std::chrono::steady_clock::now();
    R.Serve([] { return false; }, 1000);
    WallS += std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    CpuMs += static_cast<double>(CpuNs(DispatcherClock.load()) - C0) / 1e6;
  }
  State.counters["cpu_ms_per_s"] = CpuMs / WallS;
  State.counters["cpu_percent"] = CpuMs / WallS / 10.0;
  State.counters["turns_per_s"] = static_cast<double>(R.Dispatcher->Turns() - Turns) / WallS;
}
BENCHMARK(BM_DispatcherIdleCpu)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
