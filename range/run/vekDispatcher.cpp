/*
 * Runs the dispatcher thread that keeps the range view in step with the devices over a protocol
 * gear, and offers the commands other threads give to targets, cars and platforms. Each turn
 * checks the link, polls all devices once the poll period has passed, decodes the answers and
 * applies them in batches on the main thread through Synchronize, then sleeps until woken or until
 * a poll falls due. Commands share FBusyCount with the poll: while any command holds it no poll
 * starts, and a command may first wait until the poll window has passed.
 */
#include "vekDispatcher.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <string>
#include <thread>

#include "daxZNet.h"
#include "vekCommon.h"
#include "vekExercise.h"
#include "vekLink.h"
#include "vekPurpose.h"
#include "vekSession.h"

namespace {

// Answers handed to the main thread in one call at most.
constexpr size_t AnswerBatch = 64;

bool IsCarOrPlatform(const TVekTarget& T) { return T.TargetType() == ttCar || T.TargetType() == ttPlatform; }

// Clamps to a byte: 300 becomes 255 and -5 becomes 0.
uint8_t ByteOf(int32_t V) { return static_cast<uint8_t>(std::clamp(V, 0, 255)); }

}  // namespace

// A busy count held for a scope: taken (with the wait for the poll window)
// on construction when asked for, given back on every path.
class TVekDispatcher::TBusyHold {
 public:
  // Only when Take is set is the busy count raised and the window waited for; otherwise the hold
  // does nothing and its destructor releases nothing.
  TBusyHold(TVekDispatcher& D, bool Take) : FD(Take ? &D : nullptr) {
    // If WaitWindow throws it has already given the count back, and since the constructor does not
    // finish, the destructor does not release it a second time.
    if (FD) FWaited = FD->WaitWindow();
  }
  ~TBusyHold() {
    if (FD) FD->ReleaseBusy();
  }
  TBusyHold(const TBusyHold&) = delete;
  TBusyHold& operator=(const TBusyHold&) = delete;
  // The main thread's calls were served during the wait: targets may be gone.
  [[nodiscard]] bool Waited() const { return FWaited; }

 private:
  TVekDispatcher* FD;
  bool FWaited = false;
};

// The targets a command was given, as they were before its wait; after a
// wait only those the range view still holds are handed out.
class TVekDispatcher::TTargetRefs {
 public:
  TTargetRefs(TVekGround& Ground, const TVekCustomTargetList* List) : FGround(Ground) {
    if (!List) return;
    // References are taken under the ground lock, so pointers and refs describe the same moment; a
    // null list gives an empty set.
    TVekTargetsLock L(Ground.Lock());
    for (int32_t I = 0; I < List->Count(); ++I) Take(List->Items(I));
  }
  TTargetRefs(TVekGround& Ground, const std::vector<TVekTarget*>& Targets) : FGround(Ground) {
    TVekTargetsLock L(Ground.Lock());
    for (TVekTarget* T : Targets) Take(T);
  }
  TTargetRefs(TVekGround& Ground, TVekTarget* Target) : FGround(Ground) {
    TVekTargetsLock L(Ground.Lock());
    if (Target) Take(Target);
  }

  // The caller holds the range view's lock. Without a wait meanwhile
  // (Waited False) they are the targets given.
  [[nodiscard]] std::vector<TVekTarget*> Live(bool Waited) const {
    return Waited ? FGround.FindTargets(FRefs) : FTargets;
  }

 private:
  void Take(TVekTarget* T) {
    FTargets.push_back(T);
    FRefs.emplace_back(*T);
  }

  TVekGround& FGround;
  std::vector<TVekTarget*> FTargets;
  std::vector<TVekTargetRef> FRefs;
};

TVekDispatcher::TVekDispatcher(TVekGround& Ground, bool CreateSuspended, TDaxInvoker& Invoker)
    : TVekDispatcher(Ground, std::make_unique<TDaxGear<TDaxGearZNet>>(Invoker), CreateSuspended, Invoker) {}

TVekDispatcher::TVekDispatcher(TVekGround& Ground, std::unique_ptr<TNelpGear> Gear, bool CreateSuspended,
                               TDaxInvoker& Invoker)
    : TDaxThread(Invoker, "TVekDispatcher"), FGround(Ground), FGear(std::move(Gear)) {
  // With LinkedTargets set here, CarNumbers takes its fallback path only if this hook is replaced
  // by an empty function.
  PurposeOf = [](uint8_t Address) { return TargetPurposeOf(Address, tpGround); };
  LinkedTargets = [](uint8_t Address, TIntList& List, bool Clear) {
    GetTargetLinkList().GetLinkedTargets(Address, List, Clear);
  };
  // Each message the gear receives wakes the thread, so answers are handled without waiting for
  // the idle timeout.
  FGear->SetOnReceived([this](TDaxCustomGear&) { Wake(); });
  if (!CreateSuspended) Start();
}

TVekDispatcher::~TVekDispatcher() {
  // Terminate and Wake end the current idle wait at once and WaitFor lets Execute finish; only
  // then is the receive handler cleared and the gear destroyed, so no callback from the gear
  // reaches a dispatcher being destroyed.
  Terminate();
  Wake();
  WaitFor();
  FGear->SetOnReceived(nullptr);
  FGear.reset();
}

void TVekDispatcher::Wake() {
  {
    std::lock_guard<std::mutex> L(FWakeLock);
    // The flag is set under the lock so a wake that comes while the thread is not yet waiting is
    // kept and ends the next wait at once instead of being lost.
    FWoken = true;
  }
  FWakeUp.notify_all();
}

void TVekDispatcher::ReleaseBusy() {
  --FBusyCount;
  Wake();  // a poll may have fallen due meanwhile
}

void TVekDispatcher::IdleWait() {
  // During an exercise the thread turns every VekBusyTurnMs; otherwise it sleeps until the next
  // poll, at most VekIdleTurnMs: with a 1000 ms period and the last poll 700 ms ago it waits
  // min(300, VekIdleTurnMs); with the poll overdue VekBusyTurnMs stays.
  int64_t Ms = VekBusyTurnMs;
  if (!ExerciseActive() && !FExerciseRunning.load()) {
    const int64_t ToPoll = FPollPeriod.load() - MsSince(FLastPollTime.load());
    if (ToPoll > 0) Ms = std::min<int64_t>(ToPoll, VekIdleTurnMs);
  }
  WaitWake(Ms);
}

void TVekDispatcher::WaitWake(int64_t Ms) {
  std::unique_lock<std::mutex> L(FWakeLock);
  FWakeUp.wait_for(L, std::chrono::milliseconds(Ms), [this] { return FWoken || Terminated(); });
  // Clearing the flag after the wait makes one wake end one wait only.
  FWoken = false;
}

// --- Time ---

int64_t TVekDispatcher::MsSince(TDateTime Time) {
  // TDateTime counts days, so the difference is scaled to milliseconds and rounded: half a second,
  // 0.5/86400 days, gives 500.
  return static_cast<int64_t>(std::nearbyint((Now() - Time) * MSecsPerDay));
}

bool TVekDispatcher::WaitClock(const std::function<int64_t()>& Remaining) {
  const int64_t Left = Remaining();
  // With nothing left to wait for the result is False at once: the caller neither serves the main
  // thread's calls nor counts as having waited.
  if (Left <= 0) return false;
  // A clock that stands still (or jumps back) cannot hold the caller longer.
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(Left + 100);
  auto Done = [&] { return Remaining() <= 0 || std::chrono::steady_clock::now() >= Limit; };
  // On the main thread the wait serves the invoker's queued calls until done; OnWaitBegin's result
  // is held for the whole wait, OnWaitIdle runs at each check. True tells the caller that other
  // main-thread code may have run and changed the view.
  if (Invoker().IsMainThread()) {
    const std::shared_ptr<void> Shown = OnWaitBegin ? OnWaitBegin() : nullptr;
    Invoker().ServeUntil(
        [&] {
          if (OnWaitIdle) OnWaitIdle();
          return Done();
        },
        OnWaitSleep);
    return true;
  }
  while (!Done()) std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<int64_t>(Remaining(), 1, 10)));
  return false;  // nothing ran on this thread meanwhile
}

bool TVekDispatcher::WaitWindow() {
  // The count goes up before the wait, so Poll does not start a new poll while the caller waits;
  // the catch gives it back if the wait throws.
  ++FBusyCount;
  try {
    return WaitClock([this] { return FPollPeriod.load() - MsSince(FLastPollTime.load()); });
  } catch (...) {
    --FBusyCount;
    throw;
  }
}

// Either way the busy count is left one higher; ReleaseBusy gives it back.
void TVekDispatcher::WaitPollWindow(bool Wait) {
  if (Wait) {
    (void)WaitWindow();
  } else {
    ++FBusyCount;
  }
}

// --- Thread body ---

void TVekDispatcher::Execute() {
  while (!Terminated()) {
    try {
      Turn();
    } catch (...) {
      // An exception ends only the turn: it is reported, the thread pauses 10 ms and the loop goes
      // on; FTurns counts failed turns too.
      Errors().ReportCurrentException();
      Pause(10);
    }
    ++FTurns;
  }
}

bool TVekDispatcher::CheckGear() {
  // Up to four link checks with 50 ms pauses between them, about 150 ms, before the link counts as
  // down; no pause after the last check or once terminated.
  for (int I = 0; I < 4; ++I) {
    if (FGear->LinkUp()) return true;
    if (I < 3 && !Terminated()) Pause(50);
  }
  return false;
}

void TVekDispatcher::Turn() {
  if (!CheckGear()) {
    // Targets are marked disconnected on the main thread only while some still count as connected.
    if (FGround.HasConnectedTargets()) Synchronize([this] { FGround.MarkAllDisconnected(); });
    // A run's end waits for the link only as long as for its answers.
    if (FExerciseEnding.load() && std::chrono::steady_clock::now() >= FEndBound) ReportEnd();
    // Nothing is polled or received while the link is down; the next turn checks again after 250
    // ms.
    Pause(250);
    return;
  }
  // FPollAllowed is set here after a successful link check.
  FPollAllowed = true;
  ExerciseWork();
  Poll();
  ReceiveAll();
  // The end of a run has its last answers, or waits for them no longer.
  if (FExerciseEnding.load() && LastAnswersIn()) ReportEnd();
  // Commands of other threads changed targets: the main thread shows it.
  if (FGround.HasDeferredChanges()) Synchronize([this] { FGround.DeliverDeferred(); });
  // The next turn starts when woken or when a poll falls due.
  IdleWait();
}

void TVekDispatcher::Poll() {
  // No poll while not allowed, while any command holds the busy count, or before the period has
  // passed since the last poll.
  if (!FPollAllowed.load() || FBusyCount.load() > 0 || MsSince(FLastPollTime.load()) < FPollPeriod.load()) return;
  // A failed PollAll leaves FLastPollTime as it was, so the next turn tries again at once rather
  // than after a full period.
  if (!FGear->PollAll()) return;
  FLastPollTime = Now();
  Synchronize([this] { FGround.MarkPolled(); });
}

// --- Answers ---

bool TVekDispatcher::ReceiveAll() {
  bool Any = false;
  std::vector<TNelpCommandAnswerRec> Batch;
  auto Flush = [&] {
    if (Batch.empty()) return;
    // Counted also when applying one of them failed: each was handled.
    struct TCount {
      std::atomic<uint64_t>& Applied;
      size_t N;
      ~TCount() { Applied += N; }
    } Count{FAnswersApplied, Batch.size()};
    Synchronize([&] { ApplyAnswers(Batch); });
    Batch.clear();
  };
  TMemoryStream Message;
  // Every message waiting in the gear is taken in this turn; full batches of 64 go to the main
  // thread as they fill, the rest after the loop.
  while (FGear->Receive(Message)) {
    Any = true;
    Message.SetPosition(0);
    TNelpCommandAnswerRec A;
    if (DecodeAnswer(Message, A)) {
      Batch.push_back(A);
    } else {
      // A rejected message is reported with its size and counted as applied at once, so the
      // applied count stays in step with messages received.
      Errors().Report("malformed device message of " + std::to_string(Message.GetSize()) + " bytes skipped");
      ++FAnswersApplied;
    }
    if (Batch.size() >= AnswerBatch) Flush();
  }
  Flush();
  {
    TVekTargetsLock L(FGround.Lock());
    // The period grows with the highest target address: LastAddress times VekPollPeriodPerTarget
    // plus VekPollPeriodBase, never below VekMinPollPeriod; with no targets the minimum applies.
    const int64_t Period = FGround.Targets().Count() > 0
                               ? FGround.Targets().LastAddress() * VekPollPeriodPerTarget + VekPollPeriodBase
                               : 0;
    FPollPeriod = std::max(Period, VekMinPollPeriod);
  }
  // Lost powered-off targets are removed only when no ground update is open.
  if (FGround.UpdateCount() == 0 && FGround.HasLostPoweredOff())
    Synchronize([this] { FGround.RemoveLostPoweredOff(); });
  // True when any message came, malformed ones included.
  return Any;
}

void TVekDispatcher::ApplyAnswers(const std::vector<TNelpCommandAnswerRec>& Answers) {
  // One ground update spans the whole batch; an answer that throws does not stop the others, and
  // only the first exception is rethrown after all were applied.
  TVekGroundUpdate U(FGround);
  std::exception_ptr First;
  for (const TNelpCommandAnswerRec& A : Answers) {
    try {
      ApplyAnswer(A);
    } catch (...) {
      if (!First) First = std::current_exception();
    }
  }
  if (First) std::rethrow_exception(First);
}

void TVekDispatcher::ApplyAnswer(const TNelpCommandAnswerRec& A) {
  if (A.Command != nelpCmdI && A.Command != nelpCmdP) return;
  TVekGroundUpdate U(FGround);
  TVekTargetsLock L(FGround.Lock());
  TVekTargetList& Targets = FGround.Targets();
  int32_t Index;
  // A target matches only on both address and serial.
  TVekTarget* T = Targets.Find(A.Address, A.Serial, Index) ? Targets.Items(Index) : nullptr;
  if (A.Command == nelpCmdI) {
    // An info answer for a target not in the view is dropped; targets are created only from status
    // answers.
    if (!T) return;
    T->SetTargetType(A.TargetType);
    T->SetVersion(A.Version);
    T->SetSupportedCommands(LettersToCommands(A.SupportedCommands));
    T->SetInfoValue(A.InfoValue);
    T->InfoExtra = A.ChannelLimit;
    T->SetMissedPolls(0);
    return;
  }
  if (T) {
    // A known target that was disconnected has answered again, so its info is asked for anew.
    if (!T->IsConnected()) FGear->RequestInfo(A.Address);  // it has come back
  } else {
    // A device renumbered by the settings dialog left its old target behind.
    TVekTarget* Old = FGround.FindTargetBySerial(A.Serial);
    // The old target of the same serial is deleted only when AutoRemove is set.
    if (Old && Old->AutoRemove) delete Old;
    TVekTargetPurpose Purpose = PurposeOf ? PurposeOf(A.Address) : tpGround;
    const TVekExercise* E = Exercise();
    // An on-car purpose is kept only when the current exercise has a car; otherwise the target is
    // created for the ground.
    if (Purpose == tpOnCar && !(E && E->Targets.HasType(ttCar))) Purpose = tpGround;
    T = FGround.CreateTarget(A.Address, A.Serial, Purpose, A.TargetType);
    // CreateTarget may return null; the answer then changes nothing.
    if (!T) return;
    T->SetPurpose(Purpose);
    T->SetSerial(A.Serial);
    FGear->RequestInfo(A.Address);
  }
  const uint64_t Id = T->Id();
  ApplyStatus(*T, A);
  // Each status answer of an awaited target adds to FEndAnswers; the target leaves FAwaited when
  // its count reaches zero, so a count of 2 needs two answers.
  if (auto It = FAwaited.find(Id); It != FAwaited.end()) {
    ++FEndAnswers;
    if (--It->second <= 0) FAwaited.erase(It);
  }
}

void TVekDispatcher::ApplyStatus(TVekTarget& T, const TNelpCommandAnswerRec& A) {
  T.SetTargetType(A.TargetType);
  T.SetWeight(A.Weight);
  T.SetErrors(A.Errors);
  T.SetUptime(A.Uptime);
  T.AddBatterySample(A.Battery);
  T.SetSignal(A.Signal);
  T.SetAuxLevel(A.AuxLevel);
  T.SetTemperatureRaw(A.Temperature);
  switch (A.TargetType) {
    case ttTarget:
    case ttSwivel: {
      // The end of a movement is taken at once; any other report only once
      // the last command had time to take effect.
      const TVekTargetPosture Shown = T.Posture(), Reported = A.Posture;
      // A report that ends the shown movement is taken at once; any other only when the rounded
      // seconds since the last command reach 4, which with round-half-to-even happens at 3500 ms:
      // 3400 ms rounds to 3, 3500 ms to 4.
      const bool Ended = (Reported == tpsUp && (Shown == tpsRises || Shown == tpsDown)) ||
                         (Reported == tpsDown && (Shown == tpsDescends || Shown == tpsUp));
      if (Ended || std::nearbyint(MsSince(T.LastCommandTime()) / 1000.0) >= 4) T.SetPosture(Reported);
      T.SetImitation(A.Imitation);
      // While the end of a run takes its last answers, one made before the
      // end may come after a newer one: no hit counter goes down then.
      const bool Ending = FExerciseEnding.load();
      // Zones 1..5 map to ZoneHits indexes 0..4.
      for (int32_t Zone = 1; Zone <= 5; ++Zone) {
        const int32_t Hits = A.ZoneHits[static_cast<size_t>(Zone - 1)];
        if (!Ending || Hits >= T.ZoneHits(Zone)) T.SetZoneHits(Zone, Hits);
      }
      T.SetTimeToLower(A.TimeToLower);
      T.SetSensorSensitivity(A.SensorSensitivity);
      break;
    }
    case ttLift:
    case ttCar:
      T.SetLocation(A.Location);
      T.SetMoving(A.Moving);
      break;
    case ttPlatform:
      T.SetPlatformTargetCount(A.PlatformTargetCount);
      T.SetPlatformDisposition(A.PlatformDisposition);
      T.SetSideLights(A.SideLights);
      T.SetRaisedMask(A.RaisedMask);
      T.SetMovingMask(A.MovingMask);
      T.SetLitMask(A.LitMask);
      break;
    default: break;
  }
  // Any status answer resets the missed-poll count.
  T.SetMissedPolls(0);
}

// --- Commands ---

TVekExercise* TVekDispatcher::Exercise() const { return FGround.Exercise(); }

bool TVekDispatcher::ExerciseActive() const {
  const TVekExercise* E = Exercise();
  return E && E->Active();
}

template <class F>
bool TVekDispatcher::Command(const TTargetRefs& Refs, bool Wait, F&& Work) {
  // The hold is taken first and released last: the lock and update end when Work returns, then the
  // hold gives back the busy count and wakes the thread for a poll that may be due. The refs were
  // built by the caller before the wait.
  TBusyHold Hold(*this, Wait);
  TVekGroundUpdate U(FGround);
  TVekTargetsLock L(FGround.Lock());
  return Work(Refs.Live(Hold.Waited()));
}

template <class F>
bool TVekDispatcher::ListCommand(TVekCustomTargetList* List, bool Wait, F&& Work) {
  // A down link fails the command before any target is captured or any wait begins.
  if (!FGear->LinkUp()) return false;
  return Command(TTargetRefs(FGround, List), Wait, Work);
}

template <class F>
bool TVekDispatcher::TargetCommand(TVekTarget* Target, bool Wait, F&& Work) {
  if (!Target) return false;
  return Command(TTargetRefs(FGround, Target), Wait, [&](const std::vector<TVekTarget*>& Live) {
    // With the target gone after the wait the work is not run and the result is False.
    return !Live.empty() && Work(*Live.front());
  });
}

bool TVekDispatcher::RaiseTargets(TVekCustomTargetList* List, uint16_t Duration, bool DownOnHit, uint8_t Imitation,
                                  uint8_t HeaterLevel, TNelpHeaterRate HeaterRate) {
  // Bit 0 of Imitation lights all sixteen platform targets; otherwise none.
  const uint16_t Light = Imitation & 1 ? 0xFFFF : 0;
  // Waits for the poll window except while an exercise is active.
  return ListCommand(List, !ExerciseActive(), [&](const std::vector<TVekTarget*>& Live) {
    if (!List) {
      // The bitwise or sends both broadcasts even when the first is queued; Sent is True when
      // either was.
      const bool Sent = FGear->RaiseTarget(255, Duration, DownOnHit, Imitation, HeaterLevel, HeaterRate) |
                        FGear->RaisePlatformTargets(255, 0xFFFF, Light, Duration);
      if (Sent) {
        // What a raise reaches: neither cars nor platforms, whose posture means nothing.
        TVekTargetList& All = FGround.Targets();
        for (int32_t I = 0; I < All.Count(); ++I) {
          TVekTarget& T = *All.Items(I);
          if (IsCarOrPlatform(T)) continue;
          T.SetDownOnHit(DownOnHit);
          T.SetPosture(tpsRises);
        }
      }
      return Sent;
    }
    bool Result = false;
    for (TVekTarget* T : Live) {
      if (T->TargetType() == ttPlatform) {
        Result = FGear->RaisePlatformTargets(T->Address(), 0xFFFF, Light, Duration);
      } else if (T->TargetType() != ttCar) {
        TNelpHeaterRate Rate = HeaterRate;
        // irhrAuto takes the exercise target's heater rate when the target has one.
        if (Rate == irhrAuto && T->ExerciseTarget()) Rate = T->ExerciseTarget()->Heater;
        // Cars are skipped; only a queued raise marks the target rising and sets its on-hit mode.
        if (FGear->RaiseTarget(T->Address(), Duration, DownOnHit, Imitation, HeaterLevel, Rate)) {
          Result = true;
          T->SetDownOnHit(DownOnHit);
          T->SetPosture(tpsRises);
        }
      }
    }
    return Result;
  });
}

bool TVekDispatcher::LowerTargets(TVekCustomTargetList* List) { return LowerTargetsWith(List, true); }

bool TVekDispatcher::LowerTargetsWith(TVekCustomTargetList* List, bool Wait) {
  return ListCommand(List, Wait, [&](const std::vector<TVekTarget*>& Live) {
    if (!List) {
      // The bitwise or sends both broadcasts; only non-car, non-platform targets are then marked
      // descending.
      const bool Sent = FGear->LowerTarget(255) | FGear->LowerPlatformTargets(255, 0xFFFF);
      if (Sent) {
        TVekTargetList& All = FGround.Targets();
        for (int32_t I = 0; I < All.Count(); ++I)
          if (!IsCarOrPlatform(*All.Items(I))) All.Items(I)->SetPosture(tpsDescends);
      }
      return Sent;
    }
    bool Result = false;
    for (TVekTarget* T : Live) {
      if (T->TargetType() == ttPlatform) {
        Result = FGear->LowerPlatformTargets(T->Address(), 0xFFFF);
      } else if (T->TargetType() != ttCar && FGear->LowerTarget(T->Address())) {
        Result = true;
        T->SetPosture(tpsDescends);
      }
    }
    return Result;
  });
}

bool TVekDispatcher::PowerOffTargets(TVekCustomTargetList* List) {
  return ListCommand(List, true, [&](const std::vector<TVekTarget*>& Live) {
    if (!List) {
      if (!FGear->PowerOffTarget(255)) return false;
      TVekTargetList& All = FGround.Targets();
      // Once the broadcast is queued, every target in the view is marked powered off.
      for (int32_t I = All.Count() - 1; I >= 0; --I) All.Items(I)->SetPoweredOff(true);
      return true;
    }
    bool Result = false;
    for (TVekTarget* T : Live)
      if (FGear->PowerOffTarget(T->Address())) {
        Result = true;
        T->SetPoweredOff(true);
      }
    return Result;
  });
}

bool TVekDispatcher::ResetTargets(TVekCustomTargetList* List, bool HitsOnly) {
  if (!FGear->LinkUp()) return false;
  const uint8_t Mode = HitsOnly ? 1 : 0;
  // Targets are captured before the hold waits for the window, as in Command.
  TTargetRefs Refs(FGround, List);
  TBusyHold Hold(*this, true);
  bool Sent = false;
  {
    TVekTargetsLock L(FGround.Lock());
    if (!List)
      Sent = FGear->ResetTarget(255, Mode);
    else
      for (TVekTarget* T : Refs.Live(Hold.Waited())) Sent = FGear->ResetTarget(T->Address(), Mode) || Sent;
  }
  if (!Sent) return false;
  // The devices' counters are 0 by the next poll; then the program's go too.
  const TDateTime Start = Now();
  // Waits until the poll window in force has passed, plus 500 ms from Start: with 800 ms of the
  // window left it is about 1300 ms, with a poll already due 500 ms. The busy hold is still taken
  // through it.
  WaitClock([this, Start] {
    const int64_t Window = FPollPeriod.load() - MsSince(FLastPollTime.load());
    return std::max<int64_t>(Window, 0) + 500 - MsSince(Start);
  });
  TVekGroundUpdate U(FGround);
  TVekTargetsLock L(FGround.Lock());
  if (!List)
    FGround.Targets().ClearHitsAll();
  else
    for (TVekTarget* T : Refs.Live(true)) T->ClearHits();
  return true;
}

template <class F>
bool TVekDispatcher::SendEach(TVekCustomTargetList* List, F&& Send) {
  return ListCommand(List, true, [&](const std::vector<TVekTarget*>& Live) {
    if (!List) return Send(uint8_t(255));
    bool Sent = false;
    // Send comes first so every target gets its message even after one succeeded.
    for (TVekTarget* T : Live) Sent = Send(T->Address()) || Sent;
    return Sent;
  });
}

bool TVekDispatcher::SetTargetsChannel(TVekCustomTargetList* List, uint64_t Channel) {
  return SendEach(List, [&](uint8_t Address) { return FGear->SetTargetChannel(Address, Channel); });
}

bool TVekDispatcher::SetTargetsSensor(TVekCustomTargetList* List, uint8_t Sensitivity) {
  return SendEach(List, [&](uint8_t Address) { return FGear->SetTargetSensor(Address, Sensitivity); });
}

bool TVekDispatcher::SetTargetNumber(TVekTarget* Target, uint8_t NewNumber, bool KeepForever) {
  if (!FGear->LinkUp()) return false;
  return TargetCommand(Target, true, [&](TVekTarget& T) {
    // The device is addressed by its current number and its serial from the view.
    return FGear->SetTargetNumber(T.Address(), NewNumber, T.Serial(), KeepForever);
  });
}

bool TVekDispatcher::SetTargetNumberBySerial(uint8_t Address, uint8_t NewNumber, uint32_t Serial,
                                             bool KeepForever) {
  if (!FGear->LinkUp()) return false;
  // Addresses the device by number and serial alone, without looking up a target or taking the
  // ground lock.
  TBusyHold Hold(*this, true);
  return FGear->SetTargetNumber(Address, NewNumber, Serial, KeepForever);
}

// --- Cars ---

void TVekDispatcher::CarNumbers(uint8_t Address, TIntList& Numbers, bool Clear) {
  if (LinkedTargets) {
    LinkedTargets(Address, Numbers, Clear);
    return;
  }
  // Without the hook the car counts as linked to nothing: with Clear the list is reset to sorted
  // without duplicates, and only Address is added.
  if (Clear) {
    Numbers.Clear();
    Numbers.SetSorted(true);
    Numbers.SetDuplicates(dupIgnore);
  }
  Numbers.Add(Address);
}

bool TVekDispatcher::FindCarTargets(TVekTarget* Car, uint8_t& First, uint8_t& Second) {
  First = Second = 0;
  if (!Car) return false;
  TVekTargetsLock L(FGround.Lock());
  bool HasFirst = false, HasSecond = false;
  const bool Heavy = Car->Weight() == twHavy;  // carries one target
  const TVekTargetList& Targets = FGround.Targets();
  // The scan stops after the second mounted target, or after the first for a heavy car; the first
  // match fills First, the next Second.
  for (int32_t I = 0; I < Targets.Count() && !HasSecond && !(HasFirst && Heavy); ++I) {
    const TVekTarget* T = Targets.Items(I);
    if (T->Purpose() != tpOnCar || T->Car() != Car) continue;
    (HasFirst ? Second : First) = T->Address();
    (HasFirst ? HasSecond : HasFirst) = true;
  }
  // A light car with one mounted target yields First set, Second 0 and False; a heavy car with one
  // yields True.
  return HasFirst && (HasSecond || Heavy);
}

bool TVekDispatcher::DriveOne(TVekTarget& Car, uint8_t Speed, bool DownOnHit, uint8_t Imitation) {
  uint8_t First, Second;
  (void)FindCarTargets(&Car, First, Second);  // a car without its full load drives all the same
  if (!FGear->DriveCar(Car.Address(), Speed, DownOnHit, Imitation, First, Second)) return false;
  Car.SetMoving(true);
  return true;
}

bool TVekDispatcher::DriveCarWith(TVekTarget* Car, uint8_t Speed, bool DownOnHit, uint8_t Imitation, bool Single,
                                  bool Wait) {
  return TargetCommand(Car, Wait, [&](TVekTarget& C) {
    TIntList Numbers(iltInt32);
    if (!Single) CarNumbers(C.Address(), Numbers, true);
    // Single, or a car linked to no other, drives just this car; otherwise each linked number
    // present in the view is driven with its own mounted targets.
    if (Single || Numbers.Count() <= 1) return DriveOne(C, Speed, DownOnHit, Imitation);
    bool Sent = false;
    for (int32_t I = 0; I < Numbers.Count(); ++I)
      if (TVekTarget* T = FGround.Targets().FindByAddress(static_cast<uint8_t>(Numbers.GetItem(I))))
        Sent = DriveOne(*T, Speed, DownOnHit, Imitation) || Sent;
    return Sent;
  });
}

bool TVekDispatcher::DriveCarEx(TVekTarget* Car, uint8_t Speed, bool DownOnHit, uint8_t Imitation, bool Single) {
  return DriveCarWith(Car, Speed, DownOnHit, Imitation, Single, !ExerciseActive());
}

bool TVekDispatcher::DriveCarOf(TVekTarget* Car, bool Single, bool Wait) {
  if (!Car) return false;
  // Defaults when the car has no exercise entry: speed 50, no imitation, not down on hit; an
  // exercise speed outside a byte is clamped.
  uint8_t Speed = 50, Imitation = 0;
  bool DownOnHit = false;
  {
    TVekTargetsLock L(FGround.Lock());
    if (const TVekExerciseTarget* E = Car->ExerciseTarget()) {
      Speed = ByteOf(E->CarSpeed);
      DownOnHit = E->DownOnHit;
      Imitation = E->Imitation;
    }
  }
  return DriveCarWith(Car, Speed, DownOnHit, Imitation, Single, Wait);
}

bool TVekDispatcher::DriveCar(TVekTarget* Car, bool Single) { return DriveCarOf(Car, Single, !ExerciseActive()); }

bool TVekDispatcher::DriveCars(TVekCustomTargetList* List, uint8_t Speed, bool DownOnHit, uint8_t Imitation,
                               bool Single) {
  std::vector<TVekTarget*> Cars;
  {
    TVekTargetsLock L(FGround.Lock());
    const TVekCustomTargetList& From = List ? *List : FGround.Targets();
    for (int32_t I = 0; I < From.Count(); ++I)
      if (From.Items(I)->TargetType() == ttCar) Cars.push_back(From.Items(I));
  }
  if (!FGear->LinkUp()) return false;
  return Command(TTargetRefs(FGround, Cars), true, [&](const std::vector<TVekTarget*>& Live) {
    // Each car once, with its own mounted targets, also when it is linked
    // to another car of the list.
    TIntList Driven(iltInt32);
    Driven.SetSorted(true);
    Driven.SetDuplicates(dupIgnore);
    bool Sent = false;
    for (TVekTarget* Car : Live) {
      // Driven collects each car's linked numbers, so a car already driven with another's group is
      // skipped; with Single only the car itself is recorded.
      if (Driven.IndexOf(Car->Address()) >= 0) continue;
      if (Single)
        Driven.Add(Car->Address());
      else
        CarNumbers(Car->Address(), Driven, false);
      // The inner drive passes Wait False, so only this command waits for the window.
      Sent = DriveCarWith(Car, Speed, DownOnHit, Imitation, Single, false) || Sent;
    }
    return Sent;
  });
}

bool TVekDispatcher::StopCars(TVekCustomTargetList* List) {
  return ListCommand(List, true, [&](const std::vector<TVekTarget*>& Live) {
    // A null list halts every car by broadcast and leaves the moving flags as they are.
    if (!List) return FGear->HaltCar(255);
    TIntList Numbers(iltInt32);
    Numbers.SetSorted(true);
    Numbers.SetDuplicates(dupIgnore);
    // The linked numbers of all listed targets are merged, so a car linked to several listed
    // targets is halted once.
    for (TVekTarget* T : Live) CarNumbers(T->Address(), Numbers, false);
    bool Sent = false;
    for (int32_t I = 0; I < Numbers.Count(); ++I) {
      const uint8_t N = static_cast<uint8_t>(Numbers.GetItem(I));
      if (!FGear->HaltCar(N)) continue;
      Sent = true;
      if (TVekTarget* T = FGround.Targets().FindByAddress(N)) T->SetMoving(false);
    }
    return Sent;
  });
}

bool TVekDispatcher::SendCarToLocation(TVekTarget* Car, TVekTargetLocation Location) {
  if (!FGear->LinkUp()) return false;
  return TargetCommand(Car, true, [&](TVekTarget& C) {
    TIntList Numbers(iltInt32);
    CarNumbers(C.Address(), Numbers, true);
    // A car linked to no other is sent alone; otherwise every linked number gets the location, and
    // targets in the view take it on.
    if (Numbers.Count() <= 1) {
      if (!FGear->SendCarToLocation(C.Address(), Location)) return false;
      C.SetLocation(Location);
      return true;
    }
    bool Sent = false;
    for (int32_t I = 0; I < Numbers.Count(); ++I) {
      const uint8_t N = static_cast<uint8_t>(Numbers.GetItem(I));
      if (!FGear->SendCarToLocation(N, Location)) continue;
      Sent = true;
      if (TVekTarget* T = FGround.Targets().FindByAddress(N)) T->SetLocation(Location);
    }
    return Sent;
  });
}

bool TVekDispatcher::ReverseCar(TVekTarget* Car) {
  if (!Car) return false;
  TVekTargetLocation Other;
  {
    TVekTargetsLock L(FGround.Lock());
    // The opposite of the current location is read under the lock, then sent as a new command,
    // which takes the lock again.
    Other = OppositeLocation(Car->Location());
  }
  return SendCarToLocation(Car, Other);
}

bool TVekDispatcher::DriveCarsToFarLine(TVekCustomTargetList* List) {
  std::vector<TVekTarget*> Cars;
  {
    TVekTargetsLock L(FGround.Lock());
    TVekTargetList& All = FGround.Targets();
    auto Away = [](const TVekTarget* T) { return T && T->TargetType() == ttCar && T->Location() != tlcFarAbroad; };
    // A given list other than the view itself is widened to the linked numbers of its members;
    // only those in the view and away are driven.
    if (List && List != &All) {
      TIntList Numbers(iltInt32);
      Numbers.SetSorted(true);
      Numbers.SetDuplicates(dupIgnore);
      for (int32_t I = 0; I < List->Count(); ++I) CarNumbers(List->Items(I)->Address(), Numbers, false);
      for (int32_t I = 0; I < Numbers.Count(); ++I) {
        TVekTarget* T = All.FindByAddress(static_cast<uint8_t>(Numbers.GetItem(I)));
        if (Away(T)) Cars.push_back(T);
      }
    } else {
      for (int32_t I = 0; I < All.Count(); ++I)
        if (Away(All.Items(I))) Cars.push_back(All.Items(I));
    }
  }
  // No wait of its own: only the cars' drives wait, so that with no car away
  // nothing does.
  const bool Wait = !Cars.empty() && !ExerciseActive();
  Command(TTargetRefs(FGround, Cars), Wait, [&](const std::vector<TVekTarget*>& Live) {
    // Each car drives alone with its exercise settings and no wait of its own.
    for (TVekTarget* Car : Live) DriveCarOf(Car, true, false);
    return true;
  });
  // The result is the link's state after the drives, not whether any drive was queued; it is True
  // also when no car was away.
  return FGear->LinkUp();
}

// --- Platforms ---

bool TVekDispatcher::SetPlatformLights(TVekTarget* Platform, bool LightsOn) {
  if (!FGear->LinkUp()) return false;
  return TargetCommand(Platform, true,
                       [&](TVekTarget& P) { return FGear->SetPlatformSideLights(P.Address(), LightsOn); });
}

bool TVekDispatcher::RaisePlatformWith(TVekTarget* Platform, uint16_t Mask, bool Backlight, uint16_t Duration,
                                       bool Wait) {
  if (!FGear->LinkUp()) return false;
  return TargetCommand(Platform, Wait, [&](TVekTarget& P) {
    // With Backlight the light mask equals the raise mask, so exactly the targets raised are lit.
    return FGear->RaisePlatformTargets(P.Address(), Mask, Backlight ? Mask : 0, Duration);
  });
}

bool TVekDispatcher::RaisePlatformTargets(TVekTarget* Platform, uint16_t Mask, bool Backlight, uint16_t Duration) {
  return RaisePlatformWith(Platform, Mask, Backlight, Duration, !ExerciseActive());
}

bool TVekDispatcher::LowerPlatformTargets(TVekTarget* Platform, uint16_t Mask) {
  if (!FGear->LinkUp()) return false;
  return TargetCommand(Platform, true, [&](TVekTarget& P) { return FGear->LowerPlatformTargets(P.Address(), Mask); });
}

// --- Exercise entries ---

bool TVekDispatcher::RaiseExerciseWith(TVekTarget* Target, bool Wait) {
  return TargetCommand(Target, Wait, [&](TVekTarget& T) {
    const TVekExerciseTarget* E = T.ExerciseTarget();
    if (!E) return false;
    // By day imitation is 0 whatever the exercise entry says.
    const uint8_t Imitation = SessionParams.TimeOfDay == todDay ? 0 : E->Imitation;
    // The duration is clamped to a word: -1 gives 0 and 70000 gives 65535.
    const uint16_t Duration = static_cast<uint16_t>(std::clamp(E->Duration, 0, 65535));
    if (!FGear->RaiseTarget(T.Address(), Duration, E->DownOnHit, Imitation, SessionParams.HeaterLevel(), E->Heater))
      return false;
    T.SetPosture(tpsRises);
    return true;
  });
}

// Waits for the poll window only outside an active exercise.
bool TVekDispatcher::RaiseExerciseTarget(TVekTarget* Target) { return RaiseExerciseWith(Target, !ExerciseActive()); }
