/*
 * Works out whether a run of the exercise may be prepared and started, and gathers the hits of one
 * direction when the run ends. ExerciseReadiness first counts placed, working targets up from the
 * start target, then counts the car and its mounted targets, and finally checks the list-wide
 * conditions. CollectDirectionHits only reads the targets.
 */
#include "vekGroundRelay.h"

#include <algorithm>

#include "vekExercise.h"
#include "vekGround.h"

namespace {

// Connected, without an error and (for the first scan) placed on a direction.
bool TargetWorks(const TVekTarget* T) { return T && T->IsConnected() && T->Errors() == 0; }

}  // namespace

TVekReadiness ExerciseReadiness(TVekGround& Ground, const TVekExercise& Exercise, int32_t StartTargetID,
                                int32_t Directions, bool GearConnected) {
  TVekReadiness R;
  TVekCustomTargetList& L = Ground.Targets();
  const int32_t Need = Exercise.Targets.Count() * Directions;
  const int32_t Last = L.LastAddress();
  auto Find = [&L](int32_t A) { return A >= 0 && A <= 255 ? L.FindByAddress(static_cast<uint8_t>(A)) : nullptr; };
  // Counting stops at the first gap: a missing, disconnected, faulty or unplaced address ends it.
  // For example, with Need = 3 entries × 2 directions = 6 and addresses 1..6 all working from
  // StartTargetID 1, N reaches 6 and preparing is allowed.
  for (int32_t A = StartTargetID; A <= Last; ++A) {
    const TVekTarget* T = Find(A);
    if (!TargetWorks(T) || !T->Placed() || T->Direction() < 1) break;
    ++R.ReadyCount;
  }
  if (Exercise.Targets.HasType(ttCar) && Ground.HasPlacedCars()) {
    ++R.ReadyCount;
    // Counts the car itself, then scans down from the highest address. Each car passed on the way
    // must be at the far line. The first working on-car target and a working on-car target one
    // address below it are counted, and the scan then stops.
    for (int32_t A = Last; A >= StartTargetID; --A) {
      const TVekTarget* T = Find(A);
      if (!T) continue;
      if (T->TargetType() == ttCar) R.CarsReady = R.CarsReady && T->Location() == tlcFarAbroad;
      if (T->Purpose() == tpOnCar && TargetWorks(T)) {
        ++R.ReadyCount;
        const TVekTarget* Next = Find(A - 1);
        if (Next && Next->Purpose() == tpOnCar && TargetWorks(Next)) ++R.ReadyCount;
        break;
      }
    }
  }
  const bool Active = Exercise.Active();
  R.PrepareEnabled = !Active && R.ReadyCount > 0 && R.ReadyCount >= Need;
  R.StartEnabled = !Active && GearConnected && R.CarsReady && L.PlacedCount() == Need && L.AllTargetsDown(true) &&
                   L.NoTargetHit(true);
  return R;
}

void CollectDirectionHits(TVekGround& Ground, int32_t Direction, TVekHitTargetDynArray& Hits) {
  Hits.clear();
  for (int32_t I = 0; I < Ground.GetTargetCount(); ++I) {
    const TVekTarget* T = Ground.GetTarget(I);
    const int32_t Sum = T->TotalHits();
    if (!T->Placed() || T->Direction() != Direction || Sum <= 0) continue;
    TVekHitTargetRec H;
    H.TargetID = T->Address();
    // A hit count is stored in one byte: more hits than it holds count as its most.
    H.Hits = static_cast<uint8_t>(std::min(Sum, 255));
    // Targets without an exercise entry report rate 0.
    H.Rate = T->ExerciseTarget() ? T->ExerciseTarget()->Rate : 0;
    Hits.push_back(H);
  }
}
