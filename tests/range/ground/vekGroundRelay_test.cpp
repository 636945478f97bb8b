// The readiness of a run over a range view of targets, and the hits of a
// direction at its end.
#include <gtest/gtest.h>

#include <cstdint>

#include "vekExercise.h"
#include "vekGround.h"
#include "vekGroundRelay.h"
#include "vekSession.h"

namespace {

// A range view of two directions with one exercise target each.
class GroundRelay : public ::testing::Test {
 protected:
  GroundRelay() : FSavedStart(SessionParams.StartTargetID) {
    SessionParams.StartTargetID = 1;
    EXPECT_TRUE(Exercise.LoadFromText(
        "<?xml version=\"1.0\"?><exercise><name>x</name><targets><target type=\"T\" milestone=\"100\" "
        "rate=\"10\"/></targets></exercise>",
        0));
    Ground.Init(2, &Exercise);
    Ground.Resize(800, 600);
  }
  ~GroundRelay() override { SessionParams.StartTargetID = FSavedStart; }
  TVekTarget* Add(uint8_t Number) {
    TVekTarget* T = Ground.CreateTarget(Number, 0x100u + Number, tpGround, ttTarget);
    T->SetPosture(tpsDown);
    return T;
  }
  TVekReadiness Check(bool Gear = true) {
    TVekTargetsLock L(Ground.Lock());
    return ExerciseReadiness(Ground, Exercise, 1, 2, Gear);
  }

  TVekExercise Exercise;
  TVekGround Ground;

 private:
  int32_t FSavedStart;
};

TEST_F(GroundRelay, PrepareAndStartFollowTheTargets) {
  EXPECT_FALSE(Check().PrepareEnabled);
  TVekTarget* T2 = Add(2);
  // Counted from the start target: without target 1 nothing is ready.
  EXPECT_EQ(0, Check().ReadyCount);
  TVekTarget* T1 = Add(1);
  TVekReadiness R = Check();
  EXPECT_EQ(2, R.ReadyCount);
  EXPECT_TRUE(R.PrepareEnabled);
  EXPECT_TRUE(R.StartEnabled);
  EXPECT_FALSE(Check(false).StartEnabled);  // no radio link
  // A target beyond the directions is not placed and changes nothing.
  Add(3);
  EXPECT_TRUE(Check().StartEnabled);
  // A hit, a raised target, or an error keep the run from starting.
  T2->SetZoneHits1(1);
  EXPECT_FALSE(Check().StartEnabled);
  EXPECT_TRUE(Check().PrepareEnabled);
  T2->SetZoneHits1(0);
  T1->SetPosture(tpsUp);
  EXPECT_FALSE(Check().StartEnabled);
  T1->SetPosture(tpsDown);
  T1->SetErrors(1);
  EXPECT_EQ(0, Check().ReadyCount);
  EXPECT_FALSE(Check().PrepareEnabled);
  T1->SetErrors(0);
  // Neither while the exercise runs.
  Exercise.SetActive(true);
  R = Check();
  EXPECT_FALSE(R.PrepareEnabled);
  EXPECT_FALSE(R.StartEnabled);
  Exercise.SetActive(false);
}

TEST_F(GroundRelay, HitsOfADirection) {
  TVekTarget* T1 = Add(1);
  TVekTarget* T2 = Add(2);
  T1->SetZoneHits1(2);
  T1->SetZoneHits3(1);
  T2->SetZoneHits2(1);
  TVekHitTargetDynArray Hits;
  {
    TVekTargetsLock L(Ground.Lock());
    CollectDirectionHits(Ground, 1, Hits);
  }
  EXPECT_EQ((TVekHitTargetDynArray{{1, 3, 10}}), Hits);
  T1->ClearHits();
  {
    TVekTargetsLock L(Ground.Lock());
    CollectDirectionHits(Ground, 1, Hits);
  }
  EXPECT_TRUE(Hits.empty());
}

}  // namespace
