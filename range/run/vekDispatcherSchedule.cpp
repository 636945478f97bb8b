// The exercise run of the dispatcher: the schedule of the targets' shows and
// the stop conditions that end a run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <unordered_map>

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
  if (FExerciseEnding.load()) {
    FPollAllowed = false;  // the asks' answers come first (the turn looks at them)
    return;
  }
  TVekExercise* E = Exercise();
  if (E && E->Active()) {
    if (FGround.ProcessScheduleReset()) {
      FExerciseRunning = true;
      E->Start();
    }
    RunSchedule();
    // Ended by its conditions, or stopped by the operator meanwhile.
    if (CheckStopConditions()) BeginEnd();
  } else if (FExerciseRunning.load() || (FOperatorStop.load() && FGround.SchedulePending())) {
    // Stopped by the operator, or stopped before this thread had begun the
    // run: the targets go down as at the run's end. A run whose exercise
    // went away ends at once.
    FGround.CancelScheduleReset();
    if (FOperatorStop.load())
      BeginEnd();
    else
      ReportEnd();
  }
}

void TVekDispatcher::ReportEnd() {
  // A stop given once the end by the conditions was reached has nothing
  // left to stop.
  if (FExerciseEnding.load() && !FEndByStop) FOperatorStop = false;
  FExerciseRunning = false;
  {
    TVekTargetsLock L(FGround.Lock());
    FAwaited.clear();
  }
  // Cleared on the main thread with the report, so that the window goes
  // from the one to the other at once.
  Synchronize([this] {
    FExerciseEnding = false;
    ExerciseFinished();
  });
}

void TVekDispatcher::BeginEnd() {
  FEndByStop = FOperatorStop.load();
  FExerciseEnding = true;
  FPollAllowed = false;
  // The time is up (or the targets are hit, or the cars stand, or the
  // operator stopped the run): nothing counts from now on. The lowering
  // goes out at once, like the scheduler's own commands.
  FEndLowered = LowerTargetsWith(nullptr, false);
  // What came before the asks tells nothing of the run's last moments.
  ReceiveAll();
  {
    // Every target whose hits count for a shooter: placed on a direction
    // that has one (with an exercise entry or without). One that has not
    // answered the last broadcast poll may still send that answer, made
    // before the end, besides its answer to the ask.
    TVekTargetsLock L(FGround.Lock());
    FAwaited.clear();
    FEndAnswers = 0;
    const TVekTargetList& Targets = FGround.Targets();
    for (int32_t I = 0; I < Targets.Count(); ++I) {
      const TVekTarget& T = *Targets.Items(I);
      if (T.Placed() && T.IsConnected() && FGround.DirectionInPlay(T.Direction()))
        FAwaited[T.Id()] = T.MissedPolls() > 0 ? 2 : 1;
    }
  }
  FEndAsks = 0;
  FEndAnswersSeen = 0;
  FEndBound = std::chrono::steady_clock::now() + std::chrono::milliseconds(VekEndBoundMs + 2 * FPollPeriod.load());
  AskSilent();
  Synchronize([this] {
    if (FGround.HasDeferredChanges()) FGround.DeliverDeferred();
    if (OnExerciseEnding) OnExerciseEnding(*this);
  });
}

void TVekDispatcher::AskSilent() {
  TVekTargetsLock L(FGround.Lock());
  // Those whose answers are still awaited, and still on the range view.
  std::unordered_map<uint64_t, int32_t> Still;
  const TVekTargetList& Targets = FGround.Targets();
  for (int32_t I = 0; I < Targets.Count(); ++I) {
    const TVekTarget& T = *Targets.Items(I);
    const auto It = FAwaited.find(T.Id());
    if (It == FAwaited.end()) continue;
    Still.insert(*It);
    (void)FGear->PollTarget(T.Address());
  }
  FAwaited = std::move(Still);
  ++FEndAsks;
  FEndAsked = FGear->PacketsQueued();
  FEndOut = false;
}

bool TVekDispatcher::LastAnswersIn() {
  size_t Awaited;
  uint64_t Answers;
  {
    TVekTargetsLock L(FGround.Lock());
    Awaited = FAwaited.size();
    Answers = FEndAnswers;
  }
  if (Awaited == 0 || std::chrono::steady_clock::now() >= FEndBound) return true;
  // The wait for the answers runs from the asks being out, and again from
  // each awaited answer.
  if (!FEndOut) {
    if (FGear->PacketsWritten() < FEndAsked) return false;
    FEndOut = true;
    FEndOutAt = FEndQuietSince = Now();
  }
  if (Answers != FEndAnswersSeen) {
    FEndAnswersSeen = Answers;
    FEndQuietSince = Now();
  }
  if (MsSince(FEndQuietSince) < VekEndAnswerMs) return false;
  if (FEndAsks < VekEndAsks) {
    AskSilent();
    return false;
  }
  // A device may take a poll window to answer.
  return MsSince(FEndOutAt) >= FPollPeriod.load();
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
    // The run's end, like a show, keeps the poll off a period before it, so
    // that no poll's answers are on the air when the end lowers the targets
    // and asks each one for its state.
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
