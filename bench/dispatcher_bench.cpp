// The dispatcher against the simulated radio module on a pseudo-terminal:
//  - with 254 targets, the time of one poll round (the broadcast poll until
//    all 254 answers are applied on the main thread), and the dispatcher
//    thread's CPU time per second between rounds, which must stay far below
//    1 % of a core (no busy waiting);
//  - a burst of 254 commands on a quiet line, with split locks off and on:
//    messages per second on the wire;
//  - a 30 s exercise with shows every second (254 targets, then 10): the
//    delay from each show's due time to its frame reaching the module, the
//    raises that came after the run's end, and how long the end took to be
//    reported and the lowering to leave;
//  - two runs of 10 targets with hits in the last two seconds before the
//    end: the hits the simulator counted against those the program has when
//    the run's end is reported (what its results are made of);
//  - runs of 8 s and 30 s at 254 targets (and of 30 s at 10) whose devices
//    answer the poll in time slots, with hits until the end: the hits lost
//    at the end, and the lowering's delay after the due end; the same at
//    254 targets on modules that answer otherwise within the protocol: all
//    at once; in slots with the answers made when the poll came and the asks
//    also answered in slots; with every 40th answer lost.
// At the end the figures are printed beside those measured on the code base
// before the send queue stopped waiting for the receive side (the run ends:
// before the end lowered the targets itself and asked each for its state).
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BenchFigures.h"
#include "RadioSim.h"
#include "vekDispatcher.h"
#include "vekExercise.h"
#include "vekSession.h"

namespace {

// Now() runs with the real clock, moved on by the benchmark to make the next
// poll due at once.
std::atomic<int64_t> OffsetMs{0};
constexpr TDateTime ClockBase = 45717.0;
TDateTime ClockNow() {
  return ClockBase + static_cast<double>(radiosim::SteadyMs() + OffsetMs.load()) / MSecsPerDay;
}
// The steady milliseconds (the module's clock) of a time of Now().
int64_t SteadyOf(TDateTime T) { return static_cast<int64_t>((T - ClockBase) * MSecsPerDay + 0.5) - OffsetMs.load(); }

// The CPU clock of the dispatcher thread.
std::atomic<clockid_t> DispatcherClock{0};

int64_t CpuNs(clockid_t Clock) {
  timespec T{};
  clock_gettime(Clock, &T);
  return int64_t(T.tv_sec) * 1000000000 + T.tv_nsec;
}

// The exercise of a range: its entries per direction, made by Entry(index).
struct TRangeSetup {
  int Targets;
  int Directions;
  int Entries;
  std::function<void(TVekExercise&, int Index)> Entry;
};

struct TRange {
  std::string Dir;
  std::unique_ptr<radiosim::TSimModule> Module;
  TDaxInvoker Invoker;
  TVekExercise Exercise;
  std::unique_ptr<TVekGround> Ground;
  std::unique_ptr<TVekDispatcher> Dispatcher;
  int Count;

  explicit TRange(const TRangeSetup& Setup) : Count(Setup.Targets) {
    char Template[] = "/tmp/dispatcher-bench.XXXXXX";
    Dir = mkdtemp(Template);
    const std::string Link = Dir + "/ttyUSB0";
    Module = std::make_unique<radiosim::TSimModule>(Link);
    for (int N = 1; N <= Count; ++N) {
      radiosim::TSimDevice D;
      D.Number = static_cast<uint8_t>(N);
      D.Kind = Count > 10 && N % 4 == 0 ? 'S' : 'T';
      D.Serial = 0x10000u + static_cast<uint32_t>(N);
      D.Address64 = 0x0013A20042000000ull + static_cast<uint64_t>(N);
      D.Address16 = static_cast<uint16_t>(0x200 + N);
      Module->AddDevice(D);
    }
    setenv("KROVEL_SERIAL_DEVICES", Link.c_str(), 1);
    SetNowHook(&ClockNow);
    SessionParams.StartTargetID = 1;
    SessionParams.TimeOfDay = todDay;
    for (int I = 0; I < Setup.Entries; ++I) Setup.Entry(Exercise, I);
    Ground = std::make_unique<TVekGround>(Invoker);
    Ground->Init(Setup.Directions, &Exercise);
    Ground->Resize(1600, 900);
    Dispatcher = std::make_unique<TVekDispatcher>(*Ground, true, Invoker);
    Dispatcher->PurposeOf = [](uint8_t) { return tpGround; };
    Dispatcher->LinkedTargets = nullptr;
    Dispatcher->Start();
    clockid_t C;
    if (pthread_getcpuclockid(Dispatcher->NativeHandle(), &C) != 0) {
      std::fprintf(stderr, "the dispatcher thread has no CPU clock\n");
      std::exit(1);
    }
    DispatcherClock = C;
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
    return T.Count() == Count;
  }
  // One poll and its answers; the seconds it took.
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
  // The frames the module received from Index on whose RF data begins with
  // the code letter Code.
  std::vector<radiosim::TSimFrame> Sent(size_t From, char Code) {
    const std::vector<radiosim::TSimFrame> All = Module->Frames();
    std::vector<radiosim::TSimFrame> R;
    for (size_t I = From; I < All.size(); ++I)
      if (All[I].Data.size() > 15 && All[I].Data[0] == '\x10' && All[I].Data[14] == Code) R.push_back(All[I]);
    return R;
  }
  // Every simulated device is down.
  bool AllDown() {
    for (int I = 0; I < Count; ++I)
      if (Module->Device(static_cast<size_t>(I)).Posture != 0) return false;
    return true;
  }
};

// The range of the benchmark; a range of another size replaces it.
std::unique_ptr<TRange> CurrentRange;
TRange& Range(const TRangeSetup& Setup) {
  if (!CurrentRange || CurrentRange->Count != Setup.Targets) {
    CurrentRange.reset();
    CurrentRange = std::make_unique<TRange>(Setup);
  }
  return *CurrentRange;
}

// 254 targets on ten directions of 26 entries on four lines; entry I is
// first shown I + 1 seconds after the start, once, for 3 s.
const TRangeSetup Range254{254, 10, 26, [](TVekExercise& E, int I) {
                             E.Targets.AddTarget(ttTarget, 50 * (1 + I % 4), 3, 1 + I, 0, 0, 1, false, 0, irhrAuto);
                           }};
// 10 targets on one direction; entry I first shown 1 + 3 I seconds after
// the start, once, for 3 s.
const TRangeSetup Range10{10, 1, 10, [](TVekExercise& E, int I) {
                            E.Targets.AddTarget(ttTarget, 50 * (1 + I % 4), 3, 1 + 3 * I, 0, 0, 1, false, 0, irhrAuto);
                          }};

// The figures for the closing table, by name.
TBenchFigures Figures;
std::string Fmt(const char* F, double V) {
  char B[64];
  std::snprintf(B, sizeof B, F, V);
  return B;
}

void BM_PollRound254(benchmark::State& State) {
  TRange& R = Range(Range254);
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
  TRange& R = Range(Range254);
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

// 254 lowering commands queued at once while no poll is due (the busy count
// holds the poll off): from the queueing to the last frame on the wire.
void BM_Burst254(benchmark::State& State) {
  TRange& R = Range(Range254);
  const bool Split = State.range(0) != 0;
  TNelpGear& Gear = R.Dispatcher->Gear();
  R.Dispatcher->WaitPollWindow(false);
  Gear.SetSplitLocks(Split);
  double Rate = 0, MaxGap = 0;
  for (auto _ : State) {
    // The answers of the last poll have long been read: the line is quiet.
    R.Serve([] { return false; }, 1000);
    const size_t From = R.Module->Frames().size();
    const int64_t T0 = radiosim::SteadyMs();
    for (int N = 1; N <= R.Count; ++N) Gear.LowerTarget(static_cast<uint8_t>(N));
    if (!R.Serve([&] { return static_cast<int>(R.Sent(From, 'D').size()) >= R.Count; }, 120000)) {
      State.SkipWithError("the burst did not reach the module");
      break;
    }
    const std::vector<radiosim::TSimFrame> F = R.Sent(From, 'D');
    const double S = std::max<int64_t>(F.back().At - T0, 1) / 1000.0;
    for (size_t I = 1; I < F.size(); ++I) MaxGap = std::max<double>(MaxGap, static_cast<double>(F[I].At - F[I - 1].At));
    Rate = R.Count / S;
    State.SetIterationTime(S);
  }
  Gear.SetSplitLocks(false);
  R.Dispatcher->ReleaseBusy();
  State.counters["messages_per_s"] = Rate;
  State.counters["max_gap_ms"] = MaxGap;
  Figures[Split ? "burst_split" : "burst"] = Fmt("%.0f messages/s", Rate) + Fmt(", largest gap %.0f ms", MaxGap);
}
BENCHMARK(BM_Burst254)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One 30 s run (time-out; the travel time of 5 s follows); the end handler
// lowers every target as the main window does.
struct TRunFigures {
  std::vector<int64_t> Delays;  // ms from each first show's due time to its frame
  int Early = 0;                // frames before their due time
  int AfterEnd = 0;             // raises that came after the run's end
  int64_t LowerMs = -1;         // from the end to the lowering on the wire
  int64_t ReportMs = -1;        // from the end to the end handler
};

TRunFigures PlayRun(TRange& R) {
  TRunFigures Fig;
  if (!R.Serve([&] { return R.AllDown(); }, 60000)) return Fig;
  R.Exercise.Duration = 30;
  R.Exercise.StopOn = VekSetOf(esoTimeout);
  int64_t EndAt = -1;
  R.Dispatcher->OnExerciseEnd = [&](TVekDispatcher&) { EndAt = radiosim::SteadyMs(); };
  const size_t From = R.Module->Frames().size();
  R.Ground->RequestScheduleReset();
  R.Dispatcher->StartExercise();
  // The run is over when the stop conditions switch the exercise off.
  int64_t OverAt = -1;
  if (!R.Serve(
          [&] {
            if (OverAt < 0 && !R.Exercise.Active()) OverAt = radiosim::SteadyMs();
            return EndAt >= 0;
          },
          120000))
    return Fig;
  if (!R.Serve([&] { return !R.Sent(From, 'D').empty(); }, 120000)) return Fig;
  R.Dispatcher->OnExerciseEnd = nullptr;
  const int64_t Start = SteadyOf(R.Exercise.StartTime());
  std::map<uint8_t, int32_t> Delay;
  {
    TVekTargetsLock L(R.Ground->Lock());
    for (int32_t I = 0; I < R.Ground->Targets().Count(); ++I) {
      const TVekTarget* T = R.Ground->Targets().Items(I);
      if (T->Placed() && T->ExerciseTarget()) Delay[T->Address()] = T->ExerciseTarget()->Delay;
    }
  }
  std::map<uint8_t, bool> Seen;
  for (const radiosim::TSimFrame& F : R.Sent(From, 'U')) {
    const auto A = static_cast<uint8_t>(F.Data[15]);
    if (F.At > OverAt) ++Fig.AfterEnd;
    if (Seen[A] || !Delay.count(A)) continue;
    Seen[A] = true;
    const int64_t Late = F.At - (Start + Delay[A] * int64_t(1000));
    if (Late < 0) ++Fig.Early;
    Fig.Delays.push_back(Late);
  }
  Fig.LowerMs = R.Sent(From, 'D').front().At - OverAt;
  Fig.ReportMs = EndAt - OverAt;
  std::sort(Fig.Delays.begin(), Fig.Delays.end());
  return Fig;
}

// A run of 254 (or 10) targets that are all up from its start (no down on hit)
// over Duration seconds and the travel time, on a module whose devices
// answer the broadcast poll in slots of 60 ms (the poll period, 15.6 s,
// is what their slots take). A poll goes out just before the start, so a
// short run ends while that poll's window is still open. Hits are given
// round the targets all through the run, and until the end is reported
// (it is due when the rounded run seconds reach the time-out). Measured: the hits the
// devices counted before the lowering against those the program has when
// the end is reported (what the Result rows are made of), the lowering's
// delay after the due end, and the end's report after it.
struct TEndFigures {
  int Counted = -1;        // hits the devices counted
  int Known = -1;          // hits the program had when the end was reported
  int64_t LowerMs = -1;    // from the due end to the lowering at the module
  int64_t ReportMs = -1;   // from the due end to the end's report
  int Late = 0;            // hits counted after the due end
};

// How the module's devices answer.
enum TModuleWay { mwSlots, mwAtOnce, mwMadeAtPoll, mwLossy };
const char* const ModuleWayNames[] = {"slots", "at once", "slots made at the poll, asks in slots", "every 40th lost"};

TEndFigures PlayRunEnd(TRange& R, int32_t Duration, TModuleWay Way) {
  TEndFigures Fig;
  R.Module->SetAnswerSlot(Way == mwAtOnce ? 0 : 60);
  R.Module->SetLatchedAnswers(Way == mwMadeAtPoll);
  R.Module->SetAskSlots(Way == mwMadeAtPoll);
  R.Module->SetAnswerLoss(Way == mwLossy ? 40 : 0);
  struct TSlotOff {
    TRange& R;
    ~TSlotOff() {
      R.Module->SetAnswerSlot(0);
      R.Module->SetLatchedAnswers(false);
      R.Module->SetAskSlots(false);
      R.Module->SetAnswerLoss(0);
    }
  } SlotOff{R};
  (void)R.Dispatcher->ResetTargets(nullptr, true);
  if (!R.Serve([&] { return R.AllDown(); }, 60000)) return Fig;
  // Every entry shown at the start and up until it is lowered; as it was
  // afterwards.
  struct TEntries {
    TVekExerciseTargetList& List;
    std::vector<std::pair<int32_t, int32_t>> Saved;
    explicit TEntries(TVekExerciseTargetList& L) : List(L) {
      for (int32_t I = 0; I < List.Count(); ++I) {
        TVekExerciseTarget* E = List.GetItem(I);
        Saved.emplace_back(E->Delay, E->Duration);
        E->Delay = E->Duration = 0;
      }
    }
    ~TEntries() {
      for (int32_t I = 0; I < List.Count(); ++I)
        std::tie(List.GetItem(I)->Delay, List.GetItem(I)->Duration) = Saved[static_cast<size_t>(I)];
    }
  } Entries(R.Exercise.Targets);
  R.Exercise.Duration = Duration;
  R.Exercise.StopOn = VekSetOf(esoTimeout);
  int64_t EndAt = -1;
  R.Dispatcher->OnExerciseEnd = [&](TVekDispatcher&) {
    EndAt = radiosim::SteadyMs();
    TVekTargetsLock L(R.Ground->Lock());
    Fig.Known = 0;
    for (int32_t I = 0; I < R.Ground->Targets().Count(); ++I) Fig.Known += R.Ground->Targets().Items(I)->TotalHits();
  };
  // The poll just before the start.
  const TDateTime Polled = R.Dispatcher->LastPollTime();
  OffsetMs += R.Dispatcher->PollPeriod();
  R.Dispatcher->Wake();
  if (!R.Serve([&] { return R.Dispatcher->LastPollTime() != Polled; }, 10000)) return Fig;
  const size_t From = R.Module->Frames().size();
  const TDateTime Before = R.Exercise.StartTime();
  R.Ground->RequestScheduleReset();
  R.Dispatcher->StartExercise();
  if (!R.Serve([&] { return R.Exercise.StartTime() != Before; }, 10000)) return Fig;
  const int64_t Start = SteadyOf(R.Exercise.StartTime());
  const std::optional<int64_t> Left = R.Dispatcher->TimeoutSecondsLeft();
  if (!Left) return Fig;
  const int64_t DueEnd = Start + (*Left + (SteadyOf(Now()) - Start + 500) / 1000) * 1000 - 500;
  // A hit every 20 ms from 2 s on, until the end is reported (at most a
  // second after it is due); a hit on a target that is no longer up counts
  // for nothing.
  const int64_t FirstHit = Start + 2000, LastHit = DueEnd + 1000;
  int Hits = 0;
  R.Serve(
      [&] {
        for (int64_t T = radiosim::SteadyMs(); EndAt < 0 && FirstHit + Hits * 20 <= std::min(T, LastHit); ++Hits) {
          const auto Index = static_cast<size_t>(Hits % R.Count);
          const uint8_t Posture = R.Module->Device(Index).Posture;
          R.Module->Hit(Index, 1 + Hits % 5);
          if (T > DueEnd && (Posture == 1 || Posture == 3)) ++Fig.Late;
        }
        return EndAt >= 0;
      },
      120000);
  R.Dispatcher->OnExerciseEnd = nullptr;
  if (EndAt < 0) return Fig;
  if (!R.Serve([&] { return !R.Sent(From, 'D').empty(); }, 60000)) return Fig;
  const std::vector<radiosim::TSimFrame> Lowered = R.Sent(From, 'D');
  Fig.Counted = 0;
  for (int I = 0; I < R.Count; ++I)
    for (uint8_t H : R.Module->Device(static_cast<size_t>(I)).ZoneHits) Fig.Counted += H;
  Fig.LowerMs = Lowered.front().At - DueEnd;
  Fig.ReportMs = EndAt - DueEnd;
  R.Serve([&] { return R.AllDown(); }, 60000);
  return Fig;
}

// Arguments: the range (254 or 10 targets), the exercise's duration and the
// way the module answers (TModuleWay).
void BM_RunEnd(benchmark::State& State) {
  TRange& R = Range(State.range(0) == 254 ? Range254 : Range10);
  const auto Duration = static_cast<int32_t>(State.range(1));
  const auto Way = static_cast<TModuleWay>(State.range(2));
  State.SetLabel(ModuleWayNames[Way]);
  TEndFigures Fig;
  for (auto _ : State) {
    Fig = PlayRunEnd(R, Duration, Way);
    if (Fig.Counted < 0) {
      State.SkipWithError("the run did not complete");
      return;
    }
    State.SetIterationTime(static_cast<double>(std::max<int64_t>(Fig.ReportMs, 0)) / 1000.0);
  }
  State.counters["hits_counted"] = Fig.Counted;
  State.counters["hits_lost"] = Fig.Counted - Fig.Known;
  State.counters["hits_after_due_end"] = Fig.Late;
  State.counters["lower_after_due_ms"] = static_cast<double>(Fig.LowerMs);
  State.counters["end_after_due_ms"] = static_cast<double>(Fig.ReportMs);
  Figures["end_" + std::to_string(R.Count) + "_" + std::to_string(Duration) +
          (Way == mwSlots ? "" : "_" + std::to_string(Way))] =
      Fmt("%.0f hits", Fig.Counted) + Fmt(", %.0f lost", Fig.Counted - Fig.Known) + Fmt(", %.0f late", Fig.Late) +
      Fmt("; lowering %+.0f ms", static_cast<double>(Fig.LowerMs)) +
      Fmt(", end %+.0f ms", static_cast<double>(Fig.ReportMs));
}
BENCHMARK(BM_RunEnd)
    ->Args({254, 8, mwSlots})
    ->Args({254, 30, mwSlots})
    ->Args({254, 8, mwAtOnce})
    ->Args({254, 8, mwMadeAtPoll})
    ->Args({254, 30, mwMadeAtPoll})
    ->Args({254, 8, mwLossy})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ShowDelay(benchmark::State& State) {
  TRange& R = Range(State.range(0) == 254 ? Range254 : Range10);
  TRunFigures Fig;
  for (auto _ : State) {
    Fig = PlayRun(R);
    if (Fig.Delays.empty() || Fig.LowerMs < 0) {
      State.SkipWithError("the run did not complete");
      return;
    }
    State.SetIterationTime(static_cast<double>(Fig.Delays.back()) / 1000.0);
  }
  const double Median = static_cast<double>(Fig.Delays[Fig.Delays.size() / 2]);
  const double Worst = static_cast<double>(Fig.Delays.back());
  State.counters["median_ms"] = Median;
  State.counters["worst_ms"] = Worst;
  State.counters["shows"] = static_cast<double>(Fig.Delays.size());
  State.counters["early"] = Fig.Early;
  State.counters["raises_after_end"] = Fig.AfterEnd;
  State.counters["lower_after_end_ms"] = static_cast<double>(Fig.LowerMs);
  State.counters["end_handler_after_end_ms"] = static_cast<double>(Fig.ReportMs);
  Figures["shows_" + std::to_string(R.Count)] =
      Fmt("median %.0f ms", Median) + Fmt(", worst %.0f ms", Worst) + Fmt(", %.0f early", Fig.Early) +
      Fmt(", %.0f raises after the end", Fig.AfterEnd) + Fmt(", end reported after %.0f ms", Fig.ReportMs) +
      Fmt(", lowering left %.0f ms after the end", Fig.LowerMs);
}
BENCHMARK(BM_ShowDelay)->Arg(254)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Two relays of 10 s (the run ends 5 s of travel time later) with every
// target up from the start; 20 hits in the last two seconds.
void BM_HitsAtRunEnd(benchmark::State& State) {
  TRange& R = Range(Range10);
  int Given = 0, Counted = 0;
  for (auto _ : State) {
    for (int Relay = 0; Relay < 2; ++Relay) {
      (void)R.Dispatcher->ResetTargets(nullptr, true);
      R.Serve([&] { return R.AllDown(); }, 60000);
      {
        TVekTargetsLock L(R.Ground->Lock());
        for (int32_t I = 0; I < R.Ground->Targets().Count(); ++I) {
          R.Ground->Targets().Items(I)->ExerciseTarget()->Delay = 0;
          R.Ground->Targets().Items(I)->ExerciseTarget()->Duration = 0;
        }
      }
      R.Exercise.Duration = 10;
      R.Exercise.StopOn = VekSetOf(esoTimeout);
      bool Ended = false;
      R.Dispatcher->OnExerciseEnd = [&](TVekDispatcher&) {
        Ended = true;
        TVekTargetsLock L(R.Ground->Lock());
        for (int32_t I = 0; I < R.Ground->Targets().Count(); ++I) Counted += R.Ground->Targets().Items(I)->TotalHits();
      };
      const TDateTime Before = R.Exercise.StartTime();
      R.Ground->RequestScheduleReset();
      R.Dispatcher->StartExercise();
      if (!R.Serve([&] { return R.Exercise.StartTime() != Before; }, 10000)) break;
      // The run ends when its rounded seconds reach 15, at 14.5 s.
      const int64_t Start = SteadyOf(R.Exercise.StartTime());
      int Hits = 0;
      R.Serve(
          [&] {
            const int64_t T = radiosim::SteadyMs() - Start;
            if (Hits < 20 && T >= 12600 + Hits * 90) {
              R.Module->Hit(static_cast<size_t>(Hits % R.Count), 1);
              ++Hits;
              ++Given;
            }
            return Ended;
          },
          60000);
      R.Dispatcher->OnExerciseEnd = nullptr;
    }
  }
  {
    TVekTargetsLock L(R.Ground->Lock());
    for (int32_t I = 0; I < R.Ground->Targets().Count(); ++I) {
      TVekExerciseTarget* E = R.Ground->Targets().Items(I)->ExerciseTarget();
      E->Delay = 1 + 3 * I;
      E->Duration = 3;
    }
  }
  State.counters["hits_given"] = Given;
  State.counters["hits_counted"] = Counted;
  State.counters["hits_lost"] = Given - Counted;
  Figures["hits"] = Fmt("%.0f given", Given) + Fmt(", %.0f counted", Counted);
}
BENCHMARK(BM_HitsAtRunEnd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RunEnd)->Args({10, 30, mwSlots})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CurrentRange.reset();
  // The figures measured on the code base before the send queue stopped
  // waiting for the receive side, with an independent simulator.
  PrintBeforeAndAfter("what", {
      {"burst", "burst of commands, split locks off", "6.7 messages/s, gaps alternate 1 ms and 301.5 ms"},
      {"burst_split", "burst of commands, split locks on", "6.7 messages/s, gaps alternate 1 ms and 301.5 ms"},
      {"shows_254", "show due -> wire, 254 targets", "median 16.0 s, worst 30.6 s, 42 raises after the end"},
      {"shows_10", "show due -> wire, 10 targets", "median 212 ms, worst 540 ms"},
      {"hits", "hits in the last 2 s of a run", "19 given, 15 stored"},
      // Hits the devices counted, lost by the program, counted after the due
      // end; the lowering at the devices and the end's report after it.
      {"end_254_8", "end of 8 s (13 s run), 254 targets", "576 hits, 293 lost, 51 late; lowering +3106 ms, end +2743 ms"},
      {"end_254_30", "end of 30 s (35 s run), 254 targets", "1640 hits, 8 lost, 15 late; lowering +281 ms, end +280 ms"},
      {"end_10_30", "end of 30 s (35 s run), 10 targets", "1626 hits, 0 lost, 1 late; lowering +12 ms, end +11 ms"},
      // Before the end awaited a second answer from a target that still
      // owed the last poll its answer (on the same module).
      {"end_254_8_1", "end of 8 s, 254, all at once", "526 hits, 0 lost, 0 late; lowering +2 ms, end +321 ms"},
      {"end_254_8_2", "end of 8 s, 254, made at poll, asks", "526 hits, 92 lost, 1 late; lowering +2 ms, end +12724 ms"},
      {"end_254_30_2", "end of 30 s, 254, made at poll, asks", "1626 hits, 0 lost, 1 late; lowering +10 ms, end +15537 ms"},
      {"end_254_8_3", "end of 8 s, 254, every 40th lost", "526 hits, 0 lost, 1 late; lowering +3 ms, end +1181 ms"},
  }, Figures, 36, 60);
  return 0;
}
