/*
 * Finds a score's mark by walking the ratings in ascending ValueMin order and keeping each mark
 * until a band starts above the score.
 */
#include "vekExerciseRelay.h"

TVekRatingMark RatingMarkOfScore(const TVekExercise& Exercise, int32_t Score) {
  TVekRatingMark Mark = rmBad;
  const TVekExerciseRatingList& Ratings = Exercise.Ratings;
  for (int32_t I = 0; I < Ratings.Count(); ++I) {
    const TVekExerciseRatingItem* R = Ratings.GetItem(I);
    if (!R->Contains(Score) && R->ValueMin() > Score) break;
    Mark = R->Mark();
  }
  return Mark;
}
