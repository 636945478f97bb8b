// vekGroundRelay: the rules of a relay over the range view's targets - whether
// the range is ready to prepare and to start a run of the exercise, and the
// hits of a direction when the run ends. The caller holds the range view's
// lock.
#pragma once

#include <cstdint>

#include "vekTypes.h"

class TVekExercise;
class TVekGround;

// What the readiness rules found on the range view (see ExerciseReadiness).
struct TVekReadiness {
  int32_t ReadyCount = 0;  // N: targets in place from the start target on, plus the car and its targets
  bool CarsReady = true;   // every car is at the far line
  bool PrepareEnabled = false;
  bool StartEnabled = false;
};

// The readiness rules of a run over the range view's targets (the caller
// holds its lock): Need = the exercise's entries times Directions; preparing
// is allowed when N > 0 and N >= Need, starting when the
// gear is connected, the cars are ready, exactly Need targets are placed,
// all of them down and none hit; neither while the exercise runs.
[[nodiscard]] TVekReadiness ExerciseReadiness(TVekGround& Ground, const TVekExercise& Exercise,
                                              int32_t StartTargetID, int32_t Directions, bool GearConnected);

// The hit list of direction Direction (1-based): one record per placed
// target of that direction with hits, in list order (the caller holds the
// range view's lock).
void CollectDirectionHits(TVekGround& Ground, int32_t Direction, TVekHitTargetDynArray& Hits);
