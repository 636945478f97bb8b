// The range view's model without a window: directions and their names, the
// update counter with deferred events, changes made off the main thread,
// creation and removal of targets, and the layout and placement rules, all
// with fixed text metrics ("0000" is 28 x 14: margins 34 and 18).
#include "vekGround.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "GroundUseFixture.h"
#include "vekExercise.h"
#include "vekSession.h"

namespace {

struct TFakeGroundView : TVekGroundView {
  std::vector<std::string>* Log = nullptr;
  TSize Min{};
  void GroundRepaint() override {
    if (Log) Log->push_back("repaint");
  }
  TSize GroundTextExtent(const std::string& Text) override { return {int32_t(Text.size()) * 7, 14}; }
  void GroundMinSizeChanged(const TSize& S) override { Min = S; }
};

constexpr int32_t HM = 34, VM = 18;

// A range view of D directions over the exercise, whose field is FieldW x
// FieldH pixels; the session starts at target 1.
class GroundModel : public ::testing::Test {
 protected:
  GroundModel() {
    SavedStart = SessionParams.StartTargetID;
    SessionParams.StartTargetID = 1;
    Ground.SetView(&View);
    View.Log = &Log;
  }
  ~GroundModel() override { SessionParams.StartTargetID = SavedStart; }

  void Setup(int32_t Directions, int32_t FieldW = 400, int32_t FieldH = 247) {
    Ground.Init(Directions, &Exercise);
    Ground.Resize(FieldW + 2 * HM, FieldH + 2 * VM);
  }
  void AddEntry(int32_t Milestone) { Exercise.Targets.AddTarget(ttTarget, Milestone, 0, 0, 0, 0, 1, false, 0, irhrAuto); }
  TVekTarget* Create(uint8_t Address, TVekTargetPurpose Purpose = tpGround, TNelpTargetType Type = ttUnknown) {
    return Ground.CreateTarget(Address, 1000 + Address, Purpose, Type);
  }

  int32_t SavedStart;
  std::vector<std::string> Log;
  TFakeGroundView View;
  TVekExercise Exercise;
  TVekGround Ground;
};

}  // namespace

TEST_F(GroundModel, DirectionsAndTheirNames) {
  EXPECT_EQ(Ground.GetDirectionName(0), "1");
  Ground.SetDirectionsCount(4);
  for (int32_t I = 0; I < 4; ++I) Ground.SetDirectionName(I, "D" + std::to_string(I));
  Ground.SetDirectionsCount(0);
  Ground.SetDirectionsCount(-3);
  EXPECT_EQ(Ground.DirectionsCount(), 4);
  Ground.SetDirectionsCount(2);
  EXPECT_EQ(Ground.GetDirectionName(1), "D1");
  Ground.SetDirectionsCount(3);
  EXPECT_EQ(Ground.GetDirectionName(2), "3") << "the dropped name does not come back";
  Ground.SetDirectionName(2, "");
  EXPECT_EQ(Ground.GetDirectionName(2), "3");
  EXPECT_EQ(Ground.GetDirectionName(3), "-");
  EXPECT_EQ(Ground.GetDirectionName(-1), "-");
  Ground.SetDirectionName(5, "X");
  Ground.SetDirectionsCount(6);
  EXPECT_EQ(Ground.GetDirectionName(5), "6");
}

TEST_F(GroundModel, UpdatesDeferRepaintsAndEvents) {
  Setup(1);
  TVekTarget* T = Create(1);
  Ground.OnChangeState = [&](TVekTarget* Sender) { Log.push_back(Sender ? "state target" : "state view"); };
  Ground.OnOptionsChanged = [&](TVekGround&) { Log.push_back("options"); };
  Log.clear();
  Ground.BeginUpdate();
  for (int I = 0; I < 10; ++I) T->SetSignal(static_cast<uint8_t>(I + 1));
  Ground.SetGridColor(0x123456);
  EXPECT_TRUE(Log.empty());
  Ground.EndUpdate();
  EXPECT_EQ(Log, (std::vector<std::string>{"repaint", "state view", "options"}));

  // Live: each change at once, with the target as sender.
  Log.clear();
  T->SetSignal(99);
  EXPECT_EQ(Log, (std::vector<std::string>{"state target"}));

  // Without a handler nothing is remembered.
  Ground.OnChangeState = nullptr;
  Ground.BeginUpdate();
  T->SetSignal(3);
  Ground.OnChangeState = [&](TVekTarget*) { Log.push_back("late"); };
  Log.clear();
  Ground.EndUpdate();
  EXPECT_EQ(Log, (std::vector<std::string>{"repaint"}));
}

TEST_F(GroundModel, ChangesOffTheMainThreadAreDeliveredLater) {
  Setup(1);
  TVekTarget* T = Create(1);
  Ground.OnChangeState = [&](TVekTarget* Sender) { Log.push_back(Sender ? "state target" : "state view"); };
  Log.clear();
  std::thread Worker([&] {
    TVekTargetsLock L(Ground.Lock());
    T->SetPosture(tpsRises);
    T->SetMoving(true);
    T->CommandSent();
  });
  Worker.join();
  EXPECT_TRUE(Log.empty()) << "nothing is told on the worker";
  EXPECT_TRUE(Ground.HasDeferredChanges());
  Ground.DeliverDeferred();
  EXPECT_EQ(Log, (std::vector<std::string>{"repaint", "state view"}));
  EXPECT_FALSE(Ground.HasDeferredChanges());
}

TEST_F(GroundModel, CreationAndRemovalOfTargets) {
  Setup(3);
  AddEntry(50);
  std::vector<std::string> Actions;
  struct TRecorder {
    std::vector<std::string>* Out;
    void Notify(TVekTargetList&, TVekTarget* T, TListNotification A) {
      Out->push_back(std::to_string(A) + ":" + std::to_string(T->Address()));
    }
  } Rec{&Actions};
  Ground.LockTargets().AddNotifyHandler(TVekTargetListNotifyEvent::Of<&TRecorder::Notify>(&Rec));
  Ground.UnlockTargets();

  TVekTarget* A = Create(1);
  A->SetSelected(true);
  TVekTarget* B = Create(2);
  EXPECT_FALSE(A->Selected()) << "a new target deselects the others";
  EXPECT_EQ(Ground.GetTargetCount(), 2);
  EXPECT_EQ(Ground.FindTargetByAddress(2), B);
  EXPECT_EQ(Ground.FindTargetBySerial(1001), A);

  // Switched off and silent: freed; switched off but answering, or silent
  // but not switched off: kept.
  TVekTarget* C = Create(3);
  C->SetPoweredOff(true);
  C->SetMissedPolls(0);
  A->SetDisconnected();
  TVekTarget* D = Create(4);
  D->SetPoweredOff(true);
  EXPECT_TRUE(Ground.HasLostPoweredOff());
  Ground.RemoveLostPoweredOff();
  EXPECT_EQ(Ground.GetTargetCount(), 3);
  EXPECT_EQ(Ground.FindTargetByAddress(4), nullptr);
  EXPECT_FALSE(Ground.HasLostPoweredOff());

  // The selected silent ones go on request.
  A->SetSelected(true);
  B->SetSelected(true);
  Ground.DeleteSelectedDisconnected();
  EXPECT_EQ(Ground.GetTargetCount(), 2);
  EXPECT_EQ(Ground.GetTarget(0), B);
  EXPECT_EQ(Actions, (std::vector<std::string>{"0:1", "0:2", "0:3", "0:4", "2:4", "2:1"}));

  Ground.MarkAllDisconnected();
  EXPECT_FALSE(Ground.HasConnectedTargets());
}

// A reference finds its target while the view holds it, and never another
// one: a target made in its place with the same number and serial (the
// allocator most likely gives it the freed one's memory) is a new target.
TEST_F(GroundModel, ReferencesFindTheirOwnTargetOnly) {
  Setup(3);
  AddEntry(50);
  TVekTarget* A = Create(1);
  TVekTarget* B = Create(2);
  const TVekTargetRef RefA(*A), RefB(*B);
  EXPECT_NE(RefA.Id, RefB.Id);
  EXPECT_EQ(RefA.Address, 1);
  EXPECT_EQ(RefA.Serial, 1001u);
  EXPECT_EQ(Ground.FindTarget(RefA), A);
  EXPECT_EQ(Ground.FindTargets({RefB, RefA}), (std::vector<TVekTarget*>{B, A}));

  delete A;
  TVekTarget* Again = Create(1);
  EXPECT_EQ(Again->Address(), 1);
  EXPECT_EQ(Again->Serial(), 1001u);
  EXPECT_GT(Again->Id(), RefB.Id);
  EXPECT_EQ(Ground.FindTarget(RefA), nullptr);
  EXPECT_EQ(Ground.FindTargets({RefA, RefB}), (std::vector<TVekTarget*>{B}));
  EXPECT_EQ(Ground.FindTarget(TVekTargetRef()), nullptr);
}

TEST_F(GroundModel, Geometry) {
  AddEntry(50);
  AddEntry(50);
  AddEntry(100);
  Setup(3);
  const TRect F = Ground.FieldRect();
  EXPECT_EQ(F, Rect(HM, VM, HM + 400, VM + 247));
  EXPECT_EQ(Ground.DirectionWidth(), 133);
  EXPECT_EQ(View.Min, (TSize{2 * 3 * 38 + 2 * HM, 2 * VM + 2 * 47}));
  struct TDir {
    TPoint P;
    int32_t Direction;
  } Dirs[] = {{{F.Left, F.Top}, 1},       {{F.Left + 132, 100}, 1}, {{F.Left + 133, 100}, 2},
              {{F.Left + 398, 100}, 3},   {{F.Left + 399, 100}, 0}, {{F.Left - 1, 100}, 0},
              {{F.Left + 10, F.Bottom}, 0}};
  for (const auto& C : Dirs) EXPECT_EQ(Ground.DirectionAt(C.P), C.Direction) << C.P.X << "," << C.P.Y;

  EXPECT_DOUBLE_EQ(Ground.MetreScale(), 2.0);
  EXPECT_EQ(Ground.YOfMetres(50), F.Bottom - 100);
  EXPECT_EQ(Ground.YOfLine(1), F.Bottom - 200);
  EXPECT_EQ(Ground.YOfLine(-1), F.Bottom);
  struct TLine {
    int32_t Y;
    int32_t Index;
  } Lines[] = {{F.Bottom - 110, 0}, {F.Bottom - 100, -1}, {F.Bottom - 101, 0}, {F.Bottom - 200, 0},
               {F.Bottom - 201, 1}, {0, 1},               {-1, -1}};
  for (const auto& C : Lines) EXPECT_EQ(Ground.LineIndexAt(Point(F.Left, C.Y)), C.Index) << C.Y;
  EXPECT_EQ(Ground.LineIndexAt(Point(-1, F.Bottom - 110)), -1);

  // Milestones all at 0: a scale of 0, not a division by zero.
  TVekExercise Flat;
  Flat.Targets.AddTarget(ttTarget, 0, 0, 0, 0, 0, 1, false, 0, irhrAuto);
  Ground.Init(3, &Flat);
  EXPECT_EQ(Ground.MetreScale(), 0.0);
  EXPECT_EQ(Ground.YOfLine(0), F.Bottom);
}

TEST_F(GroundModel, PlacementByDirectionAndLine) {
  AddEntry(50);
  AddEntry(50);
  AddEntry(100);
  Setup(3);
  const TRect F = Ground.FieldRect();
  TVekTarget* A = Create(1);
  TVekTarget* B = Create(2);
  TVekTarget* C = Create(3);
  TVekTarget* D = Create(4);
  EXPECT_EQ(A->TopLeft(), Point(F.Left + 43, F.Bottom - 100 - 38)) << "(133 - 46) div 2";
  EXPECT_EQ(B->Left(), F.Left + 70) << "right of the first, 8 pixels apart";
  EXPECT_EQ(C->TopLeft(), Point(F.Left + 57, F.Bottom - 200 - 38));
  EXPECT_EQ(D->Left(), F.Left + 133 + 43);
  EXPECT_EQ(D->Direction(), 2);
  EXPECT_EQ(A->Line(), 50);
  EXPECT_EQ(C->Line(), 100);
  EXPECT_EQ(Create(7)->Left(), F.Left + 266 + 43) << "number 7 begins direction 3";
  EXPECT_FALSE(Create(10)->Placed()) << "number 10 would stand in a fourth direction";
  // Without an entry a placed target stands at its stripe's foot.
  TVekExercise Empty;
  Ground.Init(3, &Empty);
  TVekTarget* Lone = Create(5);
  EXPECT_EQ(Lone->ExerciseTarget(), nullptr);
  EXPECT_EQ(Lone->TopLeft(), Point(F.Left, F.Bottom - 38));
  Ground.Init(3, &Exercise);
}

TEST_F(GroundModel, AFullRowContinuesOneRowHigher) {
  for (int I = 0; I < 6; ++I) AddEntry(50);
  AddEntry(100);
  Setup(3);
  const TRect F = Ground.FieldRect();
  std::vector<int32_t> Lefts;
  for (uint8_t N = 1; N <= 5; ++N) Lefts.push_back(Create(N)->Left() - F.Left);
  // Six targets (154 pixels with the gaps) do not fit the 133 of the stripe:
  // the row starts at its edge, and the sixth goes 46 pixels higher.
  EXPECT_EQ(Lefts, (std::vector<int32_t>{0, 27, 54, 81, 108}));
  TVekTarget* Sixth = Create(6);
  EXPECT_EQ(Sixth->TopLeft(), Point(F.Left, Ground.YOfMetres(50) - 38 - 46));
  EXPECT_EQ(Sixth->Direction(), 1) << "not the next direction's free place";
  EXPECT_EQ(Sixth->Line(), 50);
}

TEST_F(GroundModel, TargetsRideOnTheCarOfTheirDirection) {
  const int32_t Car = Exercise.Targets.AddCar(50, 50, 0, 0, 0);
  Exercise.Targets.AddTargetEx(ttTarget, 50, 0, 0, 0, 0, 1, 1, false, 0, irhrAuto, Car);
  Exercise.Targets.AddTargetEx(ttTarget, 50, 0, 0, 0, 0, 1, 1, false, 0, irhrAuto, Exercise.Targets.Count() - 1);
  Setup(3);
  const TRect F = Ground.FieldRect();
  TVekTarget* C = Create(10, tpGround, ttCar);
  EXPECT_EQ(C->TopLeft(), Point(F.Left, Ground.YOfMetres(50) - 9)) << "a row wider than the stripe starts at its edge";
  EXPECT_EQ(C->Car(), nullptr) << "a car never rides on a car";
  TVekTarget* T1 = Create(11, tpOnCar);
  TVekTarget* T2 = Create(12, tpOnCar);
  EXPECT_EQ(T1->Car(), C);
  EXPECT_EQ(T1->TopLeft(), Point(C->Left() + 13, C->Top() + 2 - 38));
  EXPECT_EQ(T2->Left(), C->Left() + 13 + 31) << "the second one at the car's right end";
  EXPECT_EQ(T1->ExerciseTarget(), Exercise.Targets.FindNthByPurpose(tpOnCar, 0));
  EXPECT_EQ(T2->ExerciseTarget(), Exercise.Targets.FindNthByPurpose(tpOnCar, 1));

  // Through a resize both ways the car keeps its line, and they ride on it.
  const TSize Start{Ground.Width(), Ground.Height()};
  for (const TSize& S : {TSize{Start.cx, 3 * Start.cy}, Start}) {
    Ground.Resize(S.cx, S.cy);
    EXPECT_EQ(50, C->Line());
    EXPECT_EQ(Ground.YOfMetres(50), C->Bottom());
    EXPECT_EQ(T1->TopLeft(), Point(C->Left() + 13, C->Top() + 2 - 38));
    EXPECT_EQ(T2->Left(), C->Left() + 44);
    EXPECT_EQ(50, T2->Line());
  }

  // The car carries its targets.
  C->MoveBy(10, 0);
  EXPECT_EQ(T1->Left(), C->Left() + 13);
  EXPECT_EQ(T2->Left(), C->Left() + 44);
  // A car that goes away is forgotten by its targets.
  delete C;
  EXPECT_EQ(T1->Car(), nullptr);
}

TEST_F(GroundModel, FittingDraggedTargets) {
  AddEntry(50);
  AddEntry(50);
  Setup(3);
  const TRect F = Ground.FieldRect();
  TVekTarget* A = Create(1);
  TVekTarget* B = Create(2);
  const TPoint Home = A->TopLeft();

  A->MoveTo(F.Left - 9, Home.Y);  // half into the left margin
  Ground.FitTarget(*A);
  EXPECT_EQ(A->TopLeft(), Point(F.Left, Home.Y));

  A->MoveTo(F.Left + 133 - 14, Home.Y);  // 5 pixels into stripe 2, centre in 1
  Ground.FitTarget(*A);
  EXPECT_EQ(A->Right(), F.Left + 133);
  EXPECT_EQ(A->Direction(), 1);
  A->MoveTo(F.Left + 133 - 5, Home.Y);  // centre in stripe 2
  Ground.FitTarget(*A);
  EXPECT_EQ(A->Left(), F.Left + 133);
  EXPECT_EQ(A->Direction(), 2);

  // Dropped onto another target: moved right of it, onto its line.
  A->MoveTo(B->Left() + 3, Home.Y - 30);
  Ground.FitTarget(*A);
  EXPECT_EQ(A->Left(), B->Right());
  EXPECT_EQ(A->Bottom(), B->Bottom());
  EXPECT_FALSE(A->IntersectsRect(B->BoundsRect()));
}

TEST_F(GroundModel, ArrowKeysMoveBetweenDirectionsAndLines) {
  AddEntry(50);
  AddEntry(100);
  Setup(2);
  const TRect F = Ground.FieldRect();
  const int32_t W = Ground.DirectionWidth();
  TVekTarget* T = Create(3);  // direction 2, on 50 m
  ASSERT_EQ(T->Direction(), 2);
  T->SetSelected(true);
  T->MoveTo(F.Left + W + 5, T->Top());
  Ground.MoveSelectedByKey(VekKeyLeft, 0);
  EXPECT_EQ(T->Right(), F.Left + W) << "right-aligned with the border";
  EXPECT_EQ(T->Direction(), 1);
  T->MoveTo(F.Left + 5, T->Top());
  Ground.MoveSelectedByKey(VekKeyLeft, 0);
  EXPECT_EQ(T->Left(), F.Left + 5) << "no direction left of the first";

  Ground.MoveSelectedByKey(VekKeyUp, 0);
  EXPECT_EQ(T->Bottom(), Ground.YOfMetres(100));
  EXPECT_EQ(T->Line(), 100);
  Ground.MoveSelectedByKey(VekKeyUp, 0);
  EXPECT_EQ(T->Line(), 100) << "no line beyond the farthest";
  Ground.MoveSelectedByKey(VekKeyDown, 0);
  EXPECT_EQ(T->Line(), 50);
  Ground.MoveSelectedByKey(VekKeyDown, 0);
  EXPECT_EQ(T->Bottom(), F.Bottom);
  EXPECT_EQ(T->Line(), 0);
  Ground.MoveSelectedByKey(VekKeyDown, 0);
  EXPECT_EQ(T->Bottom(), F.Bottom) << "nothing below the first line";
}

TEST_F(GroundModel, ResizeMovesTargetsInProportion) {
  AddEntry(50);
  Setup(3);
  TVekTarget* A = Create(1);
  TVekTarget* B = Create(2);
  const int32_t LeftA = A->Left(), LeftB = B->Left(), Top = A->Top();
  Ground.Resize(2 * Ground.Width(), Ground.Height());
  EXPECT_EQ(A->Left(), 2 * LeftA);
  EXPECT_EQ(B->Left(), 2 * LeftB);
  EXPECT_EQ(A->Top(), Top);
  EXPECT_EQ(Ground.LastWidth(), Ground.Width());
}

// The margins and the room above the farthest line do not grow with the
// view, so the lines do not move in proportion: through every resize, both
// ways and over and over, each target keeps its direction and line and
// stands on that line inside its stripe. Where the view has room the
// targets stand apart, and back at the first size each stands where it
// stood, give or take a pixel of rounding; on the smallest view targets of
// different lines may cover each other, and part again when it grows.
TEST_F(GroundModel, ResizeKeepsEveryTargetOnItsLineAndDirection) {
  const struct {
    const char* Name;
    std::vector<int32_t> Entries;  // the milestones of the exercise's targets
  } Exercises[] = {
      {"one line", {100}},
      {"three lines", {50, 100, 200}},
      {"two targets a line", {100, 100, 200, 200}},
  };
  for (const auto& E : Exercises) {
    SCOPED_TRACE(E.Name);
    Exercise.Targets.Clear();
    for (const int32_t M : E.Entries) AddEntry(M);
    Setup(3);
    const int32_t Count = 3 * static_cast<int32_t>(E.Entries.size());
    for (int32_t A = 1; A <= Count; ++A) Create(static_cast<uint8_t>(A));
    struct TPlace {
      int32_t Direction, Line, Left, Top;
    };
    std::vector<TPlace> First;
    for (int32_t I = 0; I < Count; ++I) {
      const TVekTarget& T = *Ground.GetTarget(I);
      ASSERT_GT(T.Line(), 0) << "target " << int(T.Address());
      First.push_back({T.Direction(), T.Line(), T.Left(), T.Top()});
    }
    const auto ResizeTo = [&](const TSize& S, bool Apart) {
      SCOPED_TRACE(std::to_string(S.cx) + "x" + std::to_string(S.cy));
      Ground.Resize(S.cx, S.cy);
      for (int32_t I = 0; I < Count; ++I) {
        const TVekTarget& T = *Ground.GetTarget(I);
        ExpectInPlace(Ground, T, First[I].Direction, First[I].Line);
        if (Apart) {
          EXPECT_EQ(nullptr, Ground.TargetIntersecting(T.BoundsRect(), &T)) << int(T.Address());
        }
      }
    };
    const TSize Min = Ground.MinSize(), Start{Ground.Width(), Ground.Height()};
    const TSize Roomy[] = {{Start.cx, 3 * Start.cy}, {Start.cx, Start.cy}, {2 * Start.cx, Start.cy},
                           {4 * Start.cx, 4 * Start.cy}, {Start.cx, 2 * Start.cy}, {Start.cx, Start.cy}};
    for (int Round = 0; Round < 3; ++Round)
      for (const TSize& S : Roomy) ResizeTo(S, true);
    for (int32_t I = 0; I < Count; ++I) {
      EXPECT_NEAR(First[I].Left, Ground.GetTarget(I)->Left(), 1);
      EXPECT_EQ(First[I].Top, Ground.GetTarget(I)->Top());
    }
    for (const TSize& S : {Min, TSize{Min.cx, 4 * Start.cy}, TSize{4 * Start.cx, Min.cy}, Min}) ResizeTo(S, false);
    ResizeTo(Start, true);
    Ground.LockTargets().Clear();
    Ground.UnlockTargets();
  }
}
