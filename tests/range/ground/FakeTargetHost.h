// A range view stand-in for the tests of targets and target lists: it counts
// the notifications, records the placement calls, keeps a target list of its
// own (as the range view does) and maps a centre to a direction 100 pixels
// wide per direction.
#pragma once

#include <memory>
#include <vector>

#include "vekExercise.h"
#include "vekGroundLists.h"

class TFakeTargetHost : public TVekTargetHost {
 public:
  TVekTargetList List;
  TVekExercise* Exercise = nullptr;
  int32_t Directions = 3;
  int32_t StartID = 1;
  int32_t FrameWidth = 10;
  TVekGroundColors Colors;
  int Repaints = 0, States = 0, Focuses = 0, OnCarPlacements = 0;
  std::vector<TVekTarget*> Placed;
  std::vector<TVekTarget*> Forgotten;

  // The targets go first: they report to the host as they are freed.
  ~TFakeTargetHost() override { List.Clear(); }

  void Invalidate() override { ++Repaints; }
  void DoChangeState(TVekTarget*) override { ++States; }
  void DoChangeFocus(TVekTarget*) override { ++Focuses; }
  void PlaceTarget(TVekTarget& T) override { Placed.push_back(&T); }
  void PlaceOnCarTargets() override { ++OnCarPlacements; }
  int32_t DirectionOf(const TVekTarget& T) override { return T.Center().X / 100 + 1; }
  int32_t LineOf(const TVekTarget&) override { return 0; }
  int32_t GetDirectionsCount() const override { return Directions; }
  int32_t CountOnCarTargets() override {
    int32_t N = 0;
    for (int32_t I = 0; I < List.Count(); ++I) N += List.Items(I)->Purpose() == tpOnCar;
    return N;
  }
  int32_t GetPlatformFrameWidth() const override { return FrameWidth; }
  TVekExercise* GetExercise() const override { return Exercise; }
  int32_t GetStartTargetID() const override { return StartID; }
  int32_t RemoveTarget(TVekTarget* T) override {
    if (List.Clearing() > 0) return -1;
    const int32_t I = List.IndexOfTarget(T);
    if (I >= 0) List.Delete(I);
    return I;
  }
  void ForgetTarget(TVekTarget* T) override { Forgotten.push_back(T); }
  const TVekGroundColors& GetColors() const override { return Colors; }

  // Zeroes the counters.
  void ResetCounts() { Repaints = States = Focuses = OnCarPlacements = 0; }
  // A new target taken over by the host's list.
  TVekTarget* Add(uint8_t Address, uint32_t Serial, TNelpTargetType Type = ttUnknown) {
    auto T = std::make_unique<TVekTarget>(*this, Address, Serial, tpGround, Type);
    TVekTarget* P = T.get();
    List.AddTarget(std::move(T));
    return P;
  }
};
