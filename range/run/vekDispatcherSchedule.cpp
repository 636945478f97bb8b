// The exercise run of the dispatcher: the schedule of the targets' shows and
// the stop conditions that end a run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "vekDispatcher.h"
#include "vekExercise.h"
#include "vekTypes.h"

void TVekDispatcher::StartExercise() {
  FOperatorStop = false;  // a stop given while nothing ran must not end this run
  if (TVekExercise* E = Exercise()) E->SetActive(true);
  Wake();
}

void TVekDispatcher::StopExercise() {
  FOperatorStop = true;
  if (TVekExercise* E = Exercise()) E->SetActive(false);
  Wake();
}

void TVekDispatcher::ExerciseWork() {
  TVekExercise* E = Exercise();
  if (E && E->Active()) {
    if (FGround.ProcessScheduleReset()) {
      FExerciseRunning = true;
      E->Start();
    }
    RunSchedule();
    if (CheckStopConditions()) {
      FExerciseRunning = false;
      if (!FOperatorStop.load()) TakeLastAnswers();
      Synchronize([this] { ExerciseFinished(); });
    }
  } else if (FExerciseRunning.load() || (FOperatorStop.load() && FGround.SchedulePending())) {
    // Stopped by the operator or by the conditions of an earlier turn, or
    // stopped before this thread had begun the run.
    FGround.CancelScheduleReset();
    FExerciseRunning = false;
    Synchronize([this] { ExerciseFinished(); });
  }
}

void TVekDispatcher::TakeLastAnswers() {
  ReceiveAll();  // what has come already
  const TDateTime From = Now();
  const int64_t Period = FPollPeriod.load();
  int64_t Budget = Period;
  {
    TVekTargetsLock L(FGround.Lock());
    // The answers of a poll still come in during its window (a poll of our
    // own would meet them on the air); else each target is asked.
    const int64_t Since = MsSince(FLastPollTime.load());
    const bool WindowOpen = Since < Period;
    if (WindowOpen) Budget = Period - Since;
    const TVekTargetList& Targets = FGround.Targets();
    for (int32_t I = 0; I < Targets.Count(); ++I) {
      const TVekTarget& T = *Targets.Items(I);
      if (!T.Placed() || !T.IsConnected()) continue;
      // Awaited: one that has not answered the open window's poll yet, or
      // one just asked.
      const bool Awaited = WindowOpen ? T.MissedPolls() > 0 : FGear->PollTarget(T.Address());
      if (Awaited) FAwaited.insert(T.Id());
    }
  }
  // A clock that stands still cannot hold the run's end longer.
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(Budget + 100);
  for (;;) {
    ReceiveAll();
    {
      TVekTargetsLock L(FGround.Lock());
      if (FAwaited.empty()) break;
    }
    if (Terminated() || !FGear->LinkUp() || MsSince(From) >= Budget || std::chrono::steady_clock::now() >= Limit)
      break;
    WaitWake(VekBusyTurnMs);
  }
  TVekTargetsLock L(FGround.Lock());
  FAwaited.clear();
}

std::optional<int64_t> TVekDispatcher::TimeoutSeconds(const TVekExercise& E, const TVekTargetList& Targets) {
  // Only the targets that take part count.
  if (!VekSetHas(E.StopOn, esoTimeout) || E.Duration <= 0) return std::nullopt;
  return E.Duration + int64_t(Targets.MaxTravelTime(true));
}

int64_t TVekDispatcher::RunSeconds(const TVekExercise& E) {
  return static_cast<int64_t>(std::nearbyint((Now() - E.StartTime()) * 86400.0));
}

std::optional<int64_t> TVekDispatcher::TimeoutSecondsLeft() const {
  const TVekExercise* E = Exercise();
  if (!E) return std::nullopt;
  TVekTargetsLock L(FGround.Lock());
  const std::optional<int64_t> Limit = TimeoutSeconds(*E, FGround.Targets());
  if (!Limit) return std::nullopt;
  return *Limit - RunSeconds(*E);
}

void TVekDispatcher::RunSchedule() {
  bool Allowed = true;
  {
    TVekTargetsLock L(FGround.Lock());
    const int64_t Period = FPollPeriod.load();
    TVekTargetList& Targets = FGround.Targets();
    // The run's end, like a show, keeps the poll off a period before it: the
    // end lowers every target, a command that waits for the window of the
    // last poll (the end polls the targets itself).
    if (const TVekExercise* E = Exercise())
      if (const std::optional<int64_t> Limit = TimeoutSeconds(*E, Targets))
        if (*Limit * 1000 - 500 - MsSince(E->StartTime()) <= Period) Allowed = false;
    for (int32_t I = 0; I < Targets.Count(); ++I) {
      TVekTarget& T = *Targets.Items(I);
      const TVekExerciseTarget* E = T.ExerciseTarget();
      // A placed target without an entry has no show time; one on a
      // direction without a shooter is not shown.
      if (!T.TakesPart()) continue;
      int64_t Due;  // milliseconds after the last command
      if (T.ShowCount() == 0)
        Due = std::max(E->Delay, 0) * int64_t(1000);
      else if (E->Interval <= 0 || (E->Count > 0 && T.ShowCount() >= E->Count))
        continue;
      else
        Due = (int64_t(E->Interval) + T.TravelTime()) * 1000;
      const int64_t Elapsed = MsSince(T.LastCommandTime());
      if (Elapsed < Due) {
        if (Due - Elapsed <= Period) Allowed = false;  // no poll right before a show
        continue;
      }
      switch (T.TargetType()) {
        case ttTarget:
        case ttSwivel:
        case ttLift: RaiseExerciseWith(&T, false); break;
        case ttCar: DriveCarOf(&T, false, false); break;
        case ttPlatform: RaisePlatformWith(&T, 0x00FF, false, 0, false); break;
        default: break;
      }
      T.CommandSent();
    }
  }
  FPollAllowed = Allowed;
  // The shows changed targets on this thread: the main thread repaints and
  // tells of the change once, now that the lock is free.
  if (FGround.HasDeferredChanges()) Synchronize([this] { FGround.DeliverDeferred(); });
}

bool TVekDispatcher::CheckStopConditions() {
  TVekExercise* E = Exercise();
  if (!E || !E->Active()) return true;
  bool Keep = true;
  {
    TVekTargetsLock L(FGround.Lock());
    const TVekTargetList& Targets = FGround.Targets();
    // Only the targets that take part count (TakesPart).
    const int32_t Travel = Targets.MaxTravelTime(true);
    const int64_t Elapsed = RunSeconds(*E);
    const TVekExerciseStopOnSet StopOn = E->StopOn;
    // Every selected condition must let the run go on.
    if (const std::optional<int64_t> Limit = TimeoutSeconds(*E, Targets)) Keep = Keep && Elapsed < *Limit;
    if (VekSetHas(StopOn, esoDownAll))
      Keep = Keep && (!Targets.AllTargetsDown(true, true) || Elapsed <= E->Targets.MaxDelay() + Travel ||
                      (E->Targets.HasInterval() && !Targets.AllShowsDone(true)));
    if (VekSetHas(StopOn, esoHitAll)) Keep = Keep && !Targets.AllTargetsHit(true, true);
    if (VekSetHas(StopOn, esoCarStop)) Keep = Keep && Targets.AnyCarMoving(true, true);
  }
  // Only ever switched off here: an operator's stop meanwhile stays.
  if (!Keep) E->SetActive(false);
  return !E->Active();
}

void TVekDispatcher::ExerciseFinished() {
  if (FOperatorStop.exchange(false)) {
    if (OnOperatorStop) OnOperatorStop(*this);
  } else if (OnExerciseEnd) {
    OnExerciseEnd(*this);
  }
}
