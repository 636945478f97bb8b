// vekExerciseRelay: what the exercise alone decides at the end of a relay -
// the mark of a shooter's score under the exercise's ratings.
#pragma once

#include <cstdint>

#include "vekExercise.h"
#include "vekTypes.h"

// The mark of Score under the exercise's ratings: that of the last rating
// (by ascending ValueMin) whose ValueMin is not above the score, rmBad when
// there is none.
[[nodiscard]] TVekRatingMark RatingMarkOfScore(const TVekExercise& Exercise, int32_t Score);
