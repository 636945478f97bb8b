/*
 * Answers how rectangles and points stand to each other and derives rectangles from them, with no
 * shared state. The Normalized forms and the overlap and containment tests hand NormalizedRect
 * copies to the plain logic. UnionBounds and CenterRectIn copy their input and run the in-place
 * form. Every grid snap goes through RoundToStep, FloorToStep or CeilToStep, which form the
 * multiple in 64 bits and pull it back into the 32-bit range through MultipleIn32.
 */
#include "keRectUtilsRelations.h"

#include <algorithm>
#include <cmath>

#include "keRectUtilsArith.h"
#include "keRectUtilsBase.h"

using namespace kerect;

// --- Equality and order ---

bool SameRect(const TRect& A, const TRect& B) { return A == B; }
bool SameRectNormalized(const TRect& A, const TRect& B) { return NormalizedRect(A) == NormalizedRect(B); }

int32_t CompareRectPositions(const TRect& A, const TRect& B) {
  // Example: A = (0, 0, 10, 10) and B = (20, 5, 30, 15). A.Bottom 10 is below B.Top 5, but A.Right
  // 10 <= 20 and A.Bottom 10 <= 15, so the result is -1.
  if (A.Bottom <= B.Top || (A.Right <= B.Left && A.Bottom <= B.Bottom)) return -1;
  if (A.Top >= B.Bottom || (A.Left >= B.Right && A.Top >= B.Top)) return 1;
  return 0;
}

int32_t CompareRectPositionsNormalized(const TRect& A, const TRect& B) {
  return CompareRectPositions(NormalizedRect(A), NormalizedRect(B));
}

int32_t ComparePointToRect(const TPoint& P, const TRect& R) {
  // Unlike PointInRect, a point on Right or Bottom counts as 0 here: R = (0, 0, 10, 10) and P =
  // (10, 5) pass neither test.
  if (P.Y < R.Top || (P.X < R.Left && P.Y <= R.Bottom)) return -1;
  if (P.Y > R.Bottom || (P.X > R.Right && P.Y >= R.Top)) return 1;
  return 0;
}

int32_t ComparePointToRectNormalized(const TPoint& P, const TRect& R) {
  return ComparePointToRect(P, NormalizedRect(R));
}

int32_t CompareRectSizes(const TRect& A, const TRect& B) {
  // Heights decide first. A 30 wide and 20 high against B 10 wide and 20 high gives H = 0, so the
  // width difference 20 is returned.
  const int32_t H = Sub(RectHeightAbs(A), RectHeightAbs(B));
  return H != 0 ? H : Sub(RectWidthAbs(A), RectWidthAbs(B));
}

// --- Containment and overlap ---

bool PointInRect(const TPoint& P, const TRect& R) {
  return R.Left <= P.X && P.X < R.Right && R.Top <= P.Y && P.Y < R.Bottom;
}

bool PointIsRectCorner(const TPoint& P, const TRect& R) {
  return (P.X == R.Left || P.X == R.Right) && (P.Y == R.Top || P.Y == R.Bottom);
}

bool RectsOverlap(const TRect& A, const TRect& B) {
  const TRect N = NormalizedRect(A), M = NormalizedRect(B);
  // The comparisons are strict, so (0, 0, 10, 10) and (10, 0, 20, 10), which only share an edge,
  // do not overlap.
  return N.Left < M.Right && M.Left < N.Right && N.Top < M.Bottom && M.Top < N.Bottom;
}

bool RectWithinRect(const TRect& A, const TRect& B) {
  const TRect N = NormalizedRect(A), M = NormalizedRect(B);
  return M.Left <= N.Left && N.Right <= M.Right && M.Top <= N.Top && N.Bottom <= M.Bottom;
}

bool RectsApart(const TRect& A, const TRect& B) { return !RectsOverlap(A, B); }

// --- Derived rectangles and points ---

void ClipBounds(TRect* A, const TRect& B) {
  *A = TRect{std::max(A->Left, B.Left), std::max(A->Top, B.Top), std::min(A->Right, B.Right),
             std::min(A->Bottom, B.Bottom)};
}
KE_FN(TRect, ClipBounds, const TRect& B, B)

bool IntersectRects(TRect& Dest, const TRect& A, const TRect& B) {
  Dest = ClipBounds(A, B);
  if (Dest.Left < Dest.Right && Dest.Top < Dest.Bottom) return true;
  // An empty common part is reported as all zero rather than as the inverted rectangle that
  // ClipBounds produced.
  Dest = TRect{};
  return false;
}

void IncludeRect(TRect* A, const TRect& B) {
  *A = TRect{std::min(A->Left, B.Left), std::min(A->Top, B.Top), std::max(A->Right, B.Right),
             std::max(A->Bottom, B.Bottom)};
}

TRect UnionBounds(const TRect& A, const TRect& B) {
  TRect R = A;
  IncludeRect(&R, B);
  return R;
}

void IncludePoint(TRect* R, int32_t X, int32_t Y) { IncludeRect(R, TRect{X, Y, X, Y}); }
void IncludePoint(TRect* R, const TPoint& P) { IncludePoint(R, P.X, P.Y); }
KE_FN(TRect, IncludePoint, const TPoint& P, P)
KE_FN(TRect, IncludePoint, int32_t X KE_COMMA int32_t Y, X KE_COMMA Y)

double OverlapRatio(const TRect& A, const TRect& B) {
  const TRect C = ClipBounds(A, B);
  // Widths and heights are taken in 64 bits, so a span from INT32_MIN to INT32_MAX does not wrap.
  const int64_t CW = static_cast<int64_t>(C.Right) - C.Left, CH = static_cast<int64_t>(C.Bottom) - C.Top;
  const int64_t AW = static_cast<int64_t>(A.Right) - A.Left, AH = static_cast<int64_t>(A.Bottom) - A.Top;
  // Example: A = (0, 0, 10, 10) and B = (5, 5, 20, 20) clip to (5, 5, 10, 10), giving 25 / 100 =
  // 0.25.
  if (CW <= 0 || CH <= 0 || AW == 0 || AH == 0) return 0.0;
  return static_cast<double>(CW * CH) / static_cast<double>(AW * AH);
}

int32_t RectGapX(const TRect& A, const TRect& B) {
  // A.Right 10 and B.Left 15 give 5. Touching spans (A.Right = B.Left) fail both strict tests and
  // give 0.
  if (A.Right < B.Left) return Sub(B.Left, A.Right);
  if (B.Right < A.Left) return Sub(A.Left, B.Right);
  return 0;
}

int32_t RectGapY(const TRect& A, const TRect& B) {
  if (A.Bottom < B.Top) return Sub(B.Top, A.Bottom);
  if (B.Bottom < A.Top) return Sub(A.Top, B.Bottom);
  return 0;
}

TPoint RectGap(const TRect& A, const TRect& B) { return TPoint{RectGapX(A, B), RectGapY(A, B)}; }

void ClampPointToRect(TPoint* P, const TRect& R) {
  // Right and Bottom are inclusive here: X = 50 against R.Right = 10 becomes 10, not 9.
  if (P->X < R.Left)
    P->X = R.Left;
  else if (P->X > R.Right)
    P->X = R.Right;
  if (P->Y < R.Top)
    P->Y = R.Top;
  else if (P->Y > R.Bottom)
    P->Y = R.Bottom;
}

void MoveRectInside(TRect* R, const TRect& Bounds) {
  if (Bounds.Bottom == Bounds.Top) return;
  // Right and bottom are handled first, left and top last. Bounds (0, 0, 100, 100) and R (50, 0,
  // 200, 50) shift by -100 to (-50, 0, 100, 50), then by 50 to (0, 0, 150, 50).
  if (R->Right > Bounds.Right) ShiftRectH(R, Sub(Bounds.Right, R->Right));
  if (R->Bottom > Bounds.Bottom) ShiftRectV(R, Sub(Bounds.Bottom, R->Bottom));
  if (R->Left < Bounds.Left) ShiftRectH(R, Sub(Bounds.Left, R->Left));
  if (R->Top < Bounds.Top) ShiftRectV(R, Sub(Bounds.Top, R->Top));
}

void CenterRectIn(const TRect& Outer, TRect* R) {
  const int32_t W = RectWidthAbs(*R), H = RectHeightAbs(*R);
  // The midpoint is summed in 64 bits so that Left + Right cannot overflow. Outer (0, 0, 100, 50)
  // and a 30 by 10 R give Left 50 - 15 = 35 and Top 25 - 5 = 20.
  const int32_t Left = Sub(static_cast<int32_t>((static_cast<int64_t>(Outer.Left) + Outer.Right) / 2), W / 2);
  const int32_t Top = Sub(static_cast<int32_t>((static_cast<int64_t>(Outer.Top) + Outer.Bottom) / 2), H / 2);
  *R = TRect{Left, Top, Add(Left, W), Add(Top, H)};
}

TRect CenterRectIn(const TRect& Outer, const TRect& R) {
  TRect C = R;
  CenterRectIn(Outer, &C);
  return C;
}

void FitRect(TRect* R, const TRect& Target) {
  double F = 0;
  // R is scaled only when FitFactor reports a factor.
  if (FitFactor(*R, Target, F)) ScaleRect(R, F);
}
KE_FN(TRect, FitRect, const TRect& Target, Target)

// --- Distances ---

double PointDistance(const TPoint& A, const TPoint& B) {
  return std::hypot(static_cast<double>(static_cast<int64_t>(B.X) - A.X),
                    static_cast<double>(static_cast<int64_t>(B.Y) - A.Y));
}

int64_t PointDistanceMax(const TPoint& A, const TPoint& B) {
  const int64_t DX = static_cast<int64_t>(B.X) - A.X, DY = static_cast<int64_t>(B.Y) - A.Y;
  return std::max(DX < 0 ? -DX : DX, DY < 0 ? -DY : DY);
}

// --- Grid snapping ---

namespace {

// Multiple M of Step (in 64 bits), moved one step toward zero while it lies
// beyond the 32-bit range.
int32_t MultipleIn32(int64_t M, int64_t Step) {
  while (M > INT32_MAX) M -= Step;
  while (M < INT32_MIN) M += Step;
  return static_cast<int32_t>(M);
}

}  // namespace

int32_t RoundToStep(int32_t V, int32_t Step) {
  if (Step <= 0) return V;
  // std::nearbyint under the default rounding mode sends halves to even. V = 15 with Step 10 gives
  // 1.5, then 2, then 20; V = 25 gives 2.5, then 2, then 20.
  const double Q = std::nearbyint(static_cast<double>(V) / Step);
  return MultipleIn32(static_cast<int64_t>(Q) * Step, Step);
}

int32_t FloorToStep(int32_t V, int32_t Step) {
  if (Step <= 0 || V % Step == 0) return V;
  // Division truncates toward zero, so negatives take one more step down: V = -7 with Step 3 gives
  // -2 - 1 = -3, so -9.
  const int64_t Q = V / Step - (V < 0 ? 1 : 0);
  return MultipleIn32(Q * Step, Step);
}

int32_t CeilToStep(int32_t V, int32_t Step) {
  if (Step <= 0 || V % Step == 0) return V;
  // V = 7 with Step 3 gives 2 + 1 = 3, so 9. V = -7 gives -2, so -6, because truncation already
  // moved it up.
  const int64_t Q = V / Step + (V > 0 ? 1 : 0);
  // V = INT32_MAX with Step 10 gives 2147483650 in 64 bits, which MultipleIn32 brings back to
  // 2147483640.
  return MultipleIn32(Q * Step, Step);
}

TPoint RoundPointToStep(const TPoint& P, int32_t Step) {
  return TPoint{RoundToStep(P.X, Step), RoundToStep(P.Y, Step)};
}
TPoint FloorPointToStep(const TPoint& P, int32_t Step) {
  return TPoint{FloorToStep(P.X, Step), FloorToStep(P.Y, Step)};
}
TPoint CeilPointToStep(const TPoint& P, int32_t Step) {
  return TPoint{CeilToStep(P.X, Step), CeilToStep(P.Y, Step)};
}

TRect RoundRectToStep(const TRect& R, int32_t Step) {
  return TRect{RoundToStep(R.Left, Step), RoundToStep(R.Top, Step), RoundToStep(R.Right, Step),
               RoundToStep(R.Bottom, Step)};
}

TRect SnapRectInside(const TRect& R, int32_t Step) {
  // Example: (3, 3, 17, 17) with Step 5 gives (5, 5, 15, 15). (6, 6, 9, 9) gives (10, 10, 5, 5),
  // with Left past Right.
  return TRect{CeilToStep(R.Left, Step), CeilToStep(R.Top, Step), FloorToStep(R.Right, Step),
               FloorToStep(R.Bottom, Step)};
}

TRect SnapRectOutside(const TRect& R, int32_t Step) {
  return TRect{FloorToStep(R.Left, Step), FloorToStep(R.Top, Step), CeilToStep(R.Right, Step),
               CeilToStep(R.Bottom, Step)};
}

// Truncation puts -5 with N = 10 in cell 0, the same cell as 5.
TPoint PointToGrid(const TPoint& P, int32_t N) { return TPoint{Div(P.X, N), Div(P.Y, N)}; }

TRect RectToGrid(const TRect& R, int32_t N) {
  return TRect{Div(R.Left, N), Div(R.Top, N), Div(R.Right, N), Div(R.Bottom, N)};
}

TPoint PointFromGrid(const TPoint& P, int32_t N) { return TPoint{Mul(P.X, N), Mul(P.Y, N)}; }

TRect RectFromGrid(const TRect& R, int32_t N) {
  return TRect{Mul(R.Left, N), Mul(R.Top, N), Mul(R.Right, N), Mul(R.Bottom, N)};
}
