// The range view's geometry: field, direction stripes, the metre scale of
// the lines, hit tests, and the rules that put targets in their places.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "keRectUtilsBase.h"
#include "vekExercise.h"
#include "vekGround.h"

namespace {

int32_t RoundEven(double V) { return static_cast<int32_t>(std::nearbyint(V)); }

// R (normalised) lies within C (normalised).
bool Inside(const TRect& R, const TRect& C) {
  const TRect A = NormalizedRect(R), B = NormalizedRect(C);
  return A.Left >= B.Left && A.Right <= B.Right && A.Top >= B.Top && A.Bottom <= B.Bottom;
}

TRect RectAt(int32_t L, int32_t T, const TVekTarget& Target) {
  return Rect(L, T, L + Target.Width(), T + Target.Height());
}

void MoveLeftTo(TRect& R, int32_t L) {
  R.Right = L + (R.Right - R.Left);
  R.Left = L;
}

// Sets Flag for a scope; the old value comes back also on failure.
class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

// --- Geometry ---

bool TVekGround::HasMilestones() const { return FExercise && FExercise->Milestones.Count() > 0; }

int32_t TVekGround::MilestoneCount() const { return FExercise ? FExercise->Milestones.Count() : 0; }

int32_t TVekGround::Milestone(int32_t K) const { return FExercise->Milestones.Milestone(K); }

void TVekGround::UpdateMinSize() {
  const int32_t PerLine = FExercise ? FExercise->MaxTargetsPerMilestone() : 0;
  const int32_t Lines = MilestoneCount();
  FMinSize.cx = PerLine * FDirectionsCount * VekTargetCellSize + 2 * FHMargin;
  FMinSize.cy = Lines > 0 ? 2 * FVMargin + VekFarLineRoom * Lines : VekFarLineRoom;
  if (FView) FView->GroundMinSizeChanged(FMinSize);
}

TRect TVekGround::FieldRect() const { return Rect(FHMargin, FVMargin, FWidth - FHMargin, FHeight - FVMargin); }

int32_t TVekGround::DirectionWidth() const {
  const TRect F = FieldRect();
  return std::abs(F.Right - F.Left) / FDirectionsCount;
}

TRect TVekGround::DirectionRect(int32_t I) const {
  const TRect F = FieldRect();
  const int32_t W = DirectionWidth();
  const int32_t L = F.Left + (I - 1) * W;
  return Rect(L, F.Top, L + W, F.Bottom);
}

double TVekGround::MetreScale() const {
  if (!HasMilestones()) return 0;
  const int32_t Max = Milestone(MilestoneCount() - 1);
  if (Max <= 0) return 0;  // no line lies beyond the shooters
  const TRect F = FieldRect();
  return (std::abs(F.Bottom - F.Top) - VekFarLineRoom) / static_cast<double>(Max);
}

int32_t TVekGround::YOf(int32_t Metres) const { return FieldRect().Bottom - RoundEven(Metres * MetreScale()); }

int32_t TVekGround::DirectionAt(const TPoint& P) const {
  const TRect F = FieldRect();
  if (P.X < F.Left || P.X >= F.Right || P.Y < F.Top || P.Y >= F.Bottom) return 0;
  const int32_t W = DirectionWidth();
  if (W <= 0) return 0;
  const int32_t I = (P.X - F.Left) / W + 1;
  return I <= FDirectionsCount ? I : 0;
}

int32_t TVekGround::LineIndexAt(const TPoint& P) const {
  if (P.X < 0 || P.X >= FWidth) return -1;
  const int32_t N = MilestoneCount();
  for (int32_t K = 0; K < N; ++K) {
    const int32_t Bottom = YOf(Milestone(K));
    const int32_t Top = K == N - 1 ? 0 : YOf(Milestone(K + 1));
    if (P.Y >= Top && P.Y < Bottom) return K;
  }
  return -1;
}

int32_t TVekGround::DirectionOf(const TVekTarget& Target) { return DirectionAt(Target.Center()); }

int32_t TVekGround::LineIndexOf(const TVekTarget& Target) const { return LineIndexAt(Target.Center()); }

int32_t TVekGround::LineOf(const TVekTarget& Target) {
  const int32_t K = LineIndexOf(Target);
  return K >= 0 ? Milestone(K) : 0;
}

int32_t TVekGround::YOfMetres(int32_t M) const { return M <= 0 ? FieldRect().Bottom : YOf(M); }

int32_t TVekGround::YOfLine(int32_t K) const {
  if (K < 0 || K >= MilestoneCount() || Milestone(K) <= 0) return FieldRect().Bottom;
  return YOf(Milestone(K));
}

// --- Hit tests ---

template <class F>
bool TVekGround::CollectIf(TVekCustomTargetList& List, const TVekTarget* Exclude, F&& Match) const {
  TLockGuard L(FLock);
  List.Clear();
  for (int32_t I = 0; I < FTargets->Count(); ++I) {
    TVekTarget* T = FTargets->Items(I);
    if (T != Exclude && T->Placed() && Match(*T)) List.Add(T);
  }
  return List.Count() > 0;
}

bool TVekGround::CollectTargetsAtPoint(const TPoint& P, TVekCustomTargetList& List,
                                       const TVekTarget* Exclude) const {
  return CollectIf(List, Exclude, [&](const TVekTarget& T) { return T.ContainsPoint(P); });
}

TVekTarget* TVekGround::TargetAtPoint(const TPoint& P, const TVekTarget* Exclude) const {
  TLockGuard L(FLock);
  return CollectTargetsAtPoint(P, FHitList, Exclude) ? FHitList.First() : nullptr;
}

bool TVekGround::CollectTargetsIntersecting(const TRect& R, TVekCustomTargetList& List,
                                            const TVekTarget* Exclude) const {
  return CollectIf(List, Exclude, [&](const TVekTarget& T) { return T.IntersectsRect(R); });
}

TVekTarget* TVekGround::TargetIntersecting(const TRect& R, const TVekTarget* Exclude) const {
  TLockGuard L(FLock);
  for (int32_t I = 0; I < FTargets->Count(); ++I) {
    TVekTarget* T = FTargets->Items(I);
    if (T != Exclude && T->Placed() && T->IntersectsRect(R)) return T;
  }
  return nullptr;
}

bool TVekGround::HasTargetIntersecting(const TRect& R, const TVekTarget* Exclude) const {
  return TargetIntersecting(R, Exclude) != nullptr;
}

// --- Placement ---

void TVekGround::FindFreePlace(TRect& R, const TRect& Container, const TVekTarget& Target) const {
  // Each step moves R past a target to the right or one row up, so the
  // search ends above the highest target at the latest; the bound is a guard.
  const int32_t MaxSteps = 64 + 16 * FTargets->Count();
  for (int32_t Step = 0; Step < MaxSteps; ++Step) {
    const TVekTarget* Other = TargetIntersecting(R, &Target);
    while (Other && Inside(R, Container) && ++Step < MaxSteps) {
      MoveLeftTo(R, Other->Right() + VekTargetGap);
      Other = TargetIntersecting(R, &Target);
    }
    // A free place that the row's end has pushed past the container's right
    // edge is another direction's: the row is full. (At the row's start a
    // target wider than the container has no better place.)
    if (!Other && (R.Right <= Container.Right || R.Left <= Container.Left)) return;
    R = RectAt(Container.Left, R.Top - VekRowStep, Target);
  }
}

void TVekGround::PlaceTarget(TVekTarget& T) {
  TLockGuard L(FLock);
  // The car of the direction, the one with the lowest number; a car itself
  // never rides on another.
  TVekTarget* Car = nullptr;
  if (T.TargetType() != ttCar)
    for (int32_t I = 0; I < FTargets->Count() && !Car; ++I) {
      TVekTarget* C = FTargets->Items(I);
      if (C != &T && C->TargetType() == ttCar && C->Direction() == T.Direction()) Car = C;
    }
  TRect R;
  if (!Car) {
    TRect Cell = DirectionRect(T.Direction());
    if (T.Line() < 1) {
      R = RectAt(Cell.Left, FieldRect().Bottom - T.Height(), T);
    } else {
      Cell.Bottom = YOf(T.Line());
      const int32_t N = FExercise ? FExercise->Targets.CountByMilestone(T.Line()) : 0;
      // The line's targets as a centred row with gaps of 8 pixels; a row
      // wider than the stripe starts at its left edge.
      const int32_t Off =
          std::max(0, (std::abs(Cell.Right - Cell.Left) - ((N - 1) * VekTargetGap + T.Width() * N)) / 2);
      R = RectAt(Cell.Left + Off, Cell.Bottom - T.Height(), T);
    }
    FindFreePlace(R, Cell, T);
  } else {
    T.SetCar(Car);
    T.AssignLine(Car->Line());
    // On the car's body just inside its left end; the next target further right.
    R = RectAt(Car->Left() + Car->Height() + 4, Car->Top() + Car->Height() / 4 - T.Height(), T);
    if (CollectTargetsIntersecting(R, FHitList, &T)) {
      const int32_t Shift = Car->Width() - 2 * Car->Height() - T.Width() - VekTargetGap;
      int32_t Lower = 0;
      for (int32_t I = 0; I < FHitList.Count(); ++I)
        Lower += FHitList.Items(I) != Car && FHitList.Items(I)->Address() < T.Address();
      R = RectAt(R.Left + Lower * Shift, R.Top, T);
    }
  }
  T.MoveTo(R.Left, R.Top);
}

void TVekGround::FitIntoStripe(TVekTarget& T) {
  // Into the field, then into its stripe, then onto its line.
  const TRect F = FieldRect();
  if (T.Left() < F.Left) T.MoveBy(F.Left - T.Left(), 0);
  if (T.Right() > F.Right) T.MoveBy(F.Right - T.Right(), 0);
  if (T.Top() < F.Top) T.MoveBy(0, F.Top - T.Top());
  if (T.Bottom() > F.Bottom) T.MoveBy(0, F.Bottom - T.Bottom());
  const int32_t W = DirectionWidth();
  const int32_t StripeLeft = F.Left + (T.Direction() - 1) * W, StripeRight = F.Left + T.Direction() * W;
  if (T.Left() < StripeLeft) T.MoveBy(StripeLeft - T.Left(), 0);
  if (T.Right() > StripeRight) T.MoveBy(StripeRight - T.Right(), 0);
  const int32_t Y = T.Line() > 0 ? YOf(T.Line()) : F.Bottom;
  if (T.Bottom() != Y) T.MoveBy(0, Y - T.Bottom());
}

void TVekGround::FitTarget(TVekTarget& T) {
  TLockGuard L(FLock);
  if (T.Purpose() == tpOnCar && FTargets->HasPlaced(TargetTypes(ttCar))) {
    PlaceTarget(T);
    return;
  }
  FitIntoStripe(T);

  // Out of overlaps: to the right of what it overlaps, else to the left,
  // within its stripe; cars carry their targets.
  TRect R = T.BoundsRect();
  const TVekTarget* Other = TargetIntersecting(R, &T);
  auto Carried = [&](const TVekTarget* O) { return T.TargetType() == ttCar && O->Purpose() == tpOnCar; };
  if (!Other || Carried(Other)) return;
  TRect S = DirectionRect(T.Direction());
  S.Left += T.Width();
  S.Right -= T.Width();
  while (Inside(R, S) && Other) {
    MoveLeftTo(R, Other->Right());
    Other = TargetIntersecting(R, &T);
  }
  if (Other && !Carried(Other)) {
    MoveLeftTo(R, Other->Left() - T.Width());
    while (Inside(R, S) && Other) {
      MoveLeftTo(R, Other->Left() - T.Width());
      Other = TargetIntersecting(R, &T);
    }
  }
  // On a new size too small to show every target apart, one without room
  // in its stripe stays on its line, over the others, until the view grows.
  const TRect Own = DirectionRect(T.Direction());
  const bool Room = !FHoldPlaces || (R.Left >= Own.Left && R.Right <= Own.Right);
  if ((!Other || Carried(Other)) && Room)
    T.MoveTo(R.Left, R.Top);
  else if (!FHoldPlaces)
    PlaceAtFieldBottom(T);
}

void TVekGround::PlaceAtFieldBottom(TVekTarget& T) {
  TLockGuard L(FLock);
  TRect Container = FieldRect();
  Container.Right -= T.Width();
  TRect R = RectAt(Container.Left, Container.Bottom - T.Height(), T);
  FindFreePlace(R, Container, T);
  T.MoveTo(R.Left, R.Top);
}

void TVekGround::PlaceTargets(bool SelectedOnly) {
  TLockGuard L(FLock);
  for (int32_t I = 0; I < FTargets->Count(); ++I)
    if (!SelectedOnly || FTargets->Items(I)->Selected()) FitTarget(*FTargets->Items(I));
}

void TVekGround::PlaceOnCarTargets() {
  TLockGuard L(FLock);
  for (int32_t I = 0; I < FTargets->Count(); ++I)
    if (FTargets->Items(I)->Purpose() == tpOnCar) FitTarget(*FTargets->Items(I));
}

bool TVekGround::MoveSelectedBy(int32_t DX, int32_t DY) {
  if (DX == 0 && DY == 0) return false;
  TLockGuard L(FLock);
  for (int32_t I = 0; I < FTargets->Count(); ++I)
    if (FTargets->Items(I)->Selected()) FTargets->Items(I)->MoveBy(DX, DY);
  return true;
}

void TVekGround::MoveSelectedTo(int32_t X, int32_t Y) {
  TLockGuard L(FLock);
  const TRect R = FTargets->SelectedBoundsRect();
  MoveSelectedBy(X - R.Left, Y - R.Top);
}

void TVekGround::MoveSelectedByKey(uint16_t Key, TVekShiftState Shift) {
  {
    TLockGuard L(FLock);
    if (FTargets->FirstSelectedIndex() < 0) return;
    const TRect F = FieldRect();
    const int32_t Lines = MilestoneCount();
    const double Scale = MetreScale();
    // The field's bottom less the line's height.
    auto LineY = [&](int32_t K) {
      const int32_t M = Milestone(K);
      return F.Bottom - (M <= 0 ? 0 : RoundEven(Scale * M));
    };
    for (int32_t I = 0; I < FTargets->Count(); ++I) {
      TVekTarget& T = *FTargets->Items(I);
      if (!T.Selected()) continue;
      const TRect D = DirectionRect(DirectionAt(T.Center()));
      const int32_t K = LineIndexAt(T.Center());
      switch (Key) {
        case VekKeyLeft:
          if (T.Left() < F.Left + VekTargetGap) break;
          if (T.Left() < D.Left + VekTargetGap)
            T.MoveTo(D.Left - T.Width(), T.Top());  // into the previous direction
          else
            T.MoveBy(-VekTargetGap, 0);
          break;
        case VekKeyRight:
          if (T.Right() >= F.Right - VekTargetGap) break;
          if (T.Right() < D.Right - VekTargetGap)
            T.MoveBy(VekTargetGap, 0);
          else
            T.MoveTo(D.Right, T.Top());  // into the next direction
          break;
        case VekKeyUp:
          if (K < Lines - 1) T.MoveBy(0, LineY(K + 1) - T.Height() - T.Top());
          break;
        case VekKeyDown:
          if (K < 0) break;
          T.MoveBy(0, (K == 0 ? F.Bottom : LineY(K - 1)) - T.Height() - T.Top());
          break;
        default: break;
      }
    }
  }
  PlaceTargets(true);
}

void TVekGround::Resize(int32_t Width, int32_t Height) {
  TLockGuard L(FLock);
  FWidth = Width;
  FHeight = Height;
  if (FLastWidth > 0 && FLastHeight > 0 && FTargets->Count() > 0) {
    // The margins and the room above the farthest line keep their size, so
    // the lines do not move in proportion with the view: where the move
    // leaves a target says nothing of its place. Every target keeps its
    // direction and line, goes onto them, and only then are overlaps undone.
    const TFlagScope Hold(FHoldPlaces);
    const double FX = static_cast<double>(Width) / FLastWidth, FY = static_cast<double>(Height) / FLastHeight;
    for (int32_t I = 0; I < FTargets->Count(); ++I) {
      TVekTarget& T = *FTargets->Items(I);
      T.MoveTo(RoundEven(T.Left() * FX), RoundEven(T.Top() * FY));
    }
    for (int32_t I = 0; I < FTargets->Count(); ++I)
      if (FTargets->Items(I)->Purpose() != tpOnCar) FitIntoStripe(*FTargets->Items(I));
    PlaceTargets(false);
  }
  FLastWidth = Width;
  FLastHeight = Height;
}
