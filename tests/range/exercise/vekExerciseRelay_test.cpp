// The mark of a score under the exercise's ratings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vekExercise.h"
#include "vekExerciseRelay.h"

namespace {

// The mark is that of the last band whose minimum is not above the score.
TEST(ExerciseRelay, MarkOfAScore) {
  const auto Load = [](TVekExercise& E, const std::string& Ratings) {
    ASSERT_TRUE(E.LoadFromText("<?xml version=\"1.0\"?><exercise><name>x</name><ratings>" + Ratings +
                                   "</ratings></exercise>",
                               0));
  };
  TVekExercise Bands;
  Load(Bands,
       "<rating mark=\"low\" valuemin=\"0\" valuemax=\"4\"/><rating mark=\"mid\" valuemin=\"5\" valuemax=\"7\"/>"
       "<rating mark=\"high\" valuemin=\"8\" valuemax=\"10\"/>");
  for (const auto& [Score, Mark] : std::vector<std::pair<int, TVekRatingMark>>{
           {0, rmLow}, {4, rmLow}, {5, rmMiddle}, {7, rmMiddle}, {10, rmHigh}, {12, rmHigh}})
    EXPECT_EQ(Mark, RatingMarkOfScore(Bands, Score)) << Score;
  TVekExercise FromFive;
  Load(FromFive, "<rating mark=\"high\" valuemin=\"5\" valuemax=\"9\"/>");
  EXPECT_EQ(rmBad, RatingMarkOfScore(FromFive, 0));
  EXPECT_EQ(rmHigh, RatingMarkOfScore(FromFive, 5));
  TVekExercise None;
  Load(None, "");
  EXPECT_EQ(rmBad, RatingMarkOfScore(None, 3));
}

}  // namespace
