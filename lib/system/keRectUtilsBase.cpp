/*
 * Implements point, size and rectangle arithmetic on the 32-bit wrap-around helpers Add, Sub, Mul,
 * Div and Scale, so results wrap instead of overflowing. Each operation is written once in its
 * in-place form, which takes a pointer, and KE_FN lines derive the value-returning overload by
 * running that form on a copy. For edge adjustments, KE_ADJ writes a file-local (DX, DY) helper
 * from four edge expressions, and KE_ADJ_XY and KE_ADJ_PS add the public overloads that call that
 * helper. The anchored divide and multiply forms share one Resize template that moves the edges
 * away from the anchor. The file ends with the bracketed text form and its parser.
 */
#include "keRectUtilsBase.h"

#include <climits>
#include <cmath>

#include "StrConv.h"
#include "SysUtils.h"
#include "keRectUtilsArith.h"

using namespace kerect;

namespace {

// Half of the 64-bit difference, truncated toward zero.
int32_t Mid(int32_t Lo, int32_t Hi) {
  // The difference is taken in 64 bits, so the result always lies between Lo and Hi and fits in 32
  // bits: Lo = -2147483648, Hi = 2147483647 gives 4294967295 / 2 = 2147483647, and the centre is
  // -1. Truncation goes toward zero, so Lo = 0, Hi = -3 gives -1.
  return static_cast<int32_t>(static_cast<int64_t>(Lo) + (static_cast<int64_t>(Hi) - Lo) / 2);
}

// The cast to unsigned char keeps bytes of 128 and above from counting as blanks; every control
// character and the space do count.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

}  // namespace


// --- Points and sizes ---

bool SamePoint(const TPoint& A, const TPoint& B) { return A.X == B.X && A.Y == B.Y; }
bool SamePoint(const TSize& A, const TSize& B) { return A.cx == B.cx && A.cy == B.cy; }
bool SamePointXY(const TPoint& P, int32_t X, int32_t Y) { return P.X == X && P.Y == Y; }
bool SamePointXY(const TSize& P, int32_t X, int32_t Y) { return P.cx == X && P.cy == Y; }
// The result is the wrapped difference of Y alone, or of X when Y is equal: (5, 3) against (9, 1)
// gives 2, and X is not looked at.
int32_t ComparePoints(const TPoint& A, const TPoint& B) { return A.Y != B.Y ? Sub(A.Y, B.Y) : Sub(A.X, B.X); }
int32_t CompareSizes(const TSize& A, const TSize& B) { return Sub(SizeArea(A), SizeArea(B)); }
int32_t SizeArea(const TSize& S) { return Mul(S.cx, S.cy); }
TSize PointToSize(const TPoint& P) { return TSize{P.X, P.Y}; }
TPoint SizeToPoint(const TSize& S) { return TPoint{S.cx, S.cy}; }

// Each coordinate goes through Add, so offsets past the 32-bit range wrap around instead of
// saturating.
void OffsetPoint(TPoint* P, int32_t DX, int32_t DY) {
  P->X = Add(P->X, DX);
  P->Y = Add(P->Y, DY);
}
void OffsetPoint(TPoint* P, int32_t D) { OffsetPoint(P, D, D); }
void OffsetPoint(TPoint* P, const TPoint& D) { OffsetPoint(P, D.X, D.Y); }
void OffsetPoint(TPoint* P, const TSize& D) { OffsetPoint(P, D.cx, D.cy); }
void OffsetPointX(TPoint* P, int32_t D) { P->X = Add(P->X, D); }
void OffsetPointY(TPoint* P, int32_t D) { P->Y = Add(P->Y, D); }
// Each KE_FN line defines the value-returning overload by passing a copy of its argument to the
// in-place form above it.
KE_FN(TPoint, OffsetPoint, int32_t D, D)
KE_FN(TPoint, OffsetPoint, int32_t DX KE_COMMA int32_t DY, DX KE_COMMA DY)
KE_FN(TPoint, OffsetPoint, const TPoint& D, D)
KE_FN(TPoint, OffsetPoint, const TSize& D, D)
KE_FN(TPoint, OffsetPointX, int32_t D, D)
KE_FN(TPoint, OffsetPointY, int32_t D, D)
TPoint PointDelta(const TPoint& A, const TPoint& B) { return TPoint{Sub(B.X, A.X), Sub(B.Y, A.Y)}; }
TPoint PointDelta(const TPoint& P, int32_t X, int32_t Y) { return TPoint{Sub(X, P.X), Sub(Y, P.Y)}; }

// Div receives the coordinates widened to 64 bits, so -2147483648 divided by -1 gives 2147483648
// and wraps to -2147483648. N = 0 throws while X is evaluated, before either field is written.
void DividePoint(TPoint* P, int32_t N) {
  P->X = Div(P->X, N);
  P->Y = Div(P->Y, N);
}
void DividePoint(TSize* P, int32_t N) {
  P->cx = Div(P->cx, N);
  P->cy = Div(P->cy, N);
}
KE_FN(TPoint, DividePoint, int32_t N, N)
KE_FN(TSize, DividePoint, int32_t N, N)
TPoint DividePointX(TPoint P, int32_t N) { P.X = Div(P.X, N); return P; }
TSize DividePointX(TSize P, int32_t N) { P.cx = Div(P.cx, N); return P; }
TPoint DividePointY(TPoint P, int32_t N) { P.Y = Div(P.Y, N); return P; }
TSize DividePointY(TSize P, int32_t N) { P.cy = Div(P.cy, N); return P; }
// The products wrap: 65536 times 65536 gives 0.
void MultiplyPoint(TPoint* P, int32_t N) {
  P->X = Mul(P->X, N);
  P->Y = Mul(P->Y, N);
}
void MultiplyPoint(TSize* P, int32_t N) {
  P->cx = Mul(P->cx, N);
  P->cy = Mul(P->cy, N);
}
KE_FN(TPoint, MultiplyPoint, int32_t N, N)
KE_FN(TSize, MultiplyPoint, int32_t N, N)
TPoint MultiplyPointX(TPoint P, int32_t N) { P.X = Mul(P.X, N); return P; }
TSize MultiplyPointX(TSize P, int32_t N) { P.cx = Mul(P.cx, N); return P; }
TPoint MultiplyPointY(TPoint P, int32_t N) { P.Y = Mul(P.Y, N); return P; }
TSize MultiplyPointY(TSize P, int32_t N) { P.cy = Mul(P.cy, N); return P; }

// Each axis is rounded half to even on its own: 5 times 0.5 gives 2, and 7 times 0.5 gives 4. A
// result out of range sets only that coordinate to -2147483648.
void ScalePoint(TPoint* P, double FX, double FY) {
  P->X = Scale(P->X, FX);
  P->Y = Scale(P->Y, FY);
}
void ScalePoint(TSize* P, double FX, double FY) {
  P->cx = Scale(P->cx, FX);
  P->cy = Scale(P->cy, FY);
}
void ScalePoint(TPoint* P, double F) { ScalePoint(P, F, F); }
void ScalePoint(TSize* P, double F) { ScalePoint(P, F, F); }
KE_FN(TPoint, ScalePoint, double F, F)
KE_FN(TPoint, ScalePoint, double FX KE_COMMA double FY, FX KE_COMMA FY)
KE_FN(TSize, ScalePoint, double F, F)
KE_FN(TSize, ScalePoint, double FX KE_COMMA double FY, FX KE_COMMA FY)
void NegatePoint(TPoint* P) { *P = TPoint{Neg(P->X), Neg(P->Y)}; }
void NegatePoint(TSize* P) { *P = TSize{Neg(P->cx), Neg(P->cy)}; }
TPoint NegatePoint(TPoint P) { NegatePoint(&P); return P; }
TSize NegatePoint(TSize P) { NegatePoint(&P); return P; }
// The two axes are compared separately, so (3, 1) against (1, 3) gives (1, 1), a point that is
// neither input.
void MinPoint(TPoint* P, int32_t X, int32_t Y) {
  if (X < P->X) P->X = X;
  if (Y < P->Y) P->Y = Y;
}
void MaxPoint(TPoint* P, int32_t X, int32_t Y) {
  if (X > P->X) P->X = X;
  if (Y > P->Y) P->Y = Y;
}
void MinPoint(TPoint* P, const TPoint& Q) { MinPoint(P, Q.X, Q.Y); }
void MaxPoint(TPoint* P, const TPoint& Q) { MaxPoint(P, Q.X, Q.Y); }
KE_FN(TPoint, MinPoint, int32_t X KE_COMMA int32_t Y, X KE_COMMA Y)
KE_FN(TPoint, MinPoint, const TPoint& Q, Q)
KE_FN(TPoint, MaxPoint, int32_t X KE_COMMA int32_t Y, X KE_COMMA Y)
KE_FN(TPoint, MaxPoint, const TPoint& Q, Q)

TPoint UndefinedPoint() { return TPoint{INT32_MIN, INT32_MIN}; }
TSize UndefinedSize() { return TSize{INT32_MIN, INT32_MIN}; }
TPoint FarPoint() { return TPoint{INT32_MAX, INT32_MAX}; }
TPoint ZeroPoint() { return TPoint{0, 0}; }
TSize ZeroSize() { return TSize{0, 0}; }
void SetUndefinedPoint(TPoint* P) { *P = UndefinedPoint(); }
void SetUndefinedPoint(TSize* P) { *P = UndefinedSize(); }
void SetFarPoint(TPoint* P) { *P = FarPoint(); }
void ClearPoint(TPoint* P) { *P = ZeroPoint(); }
void ClearPoint(TSize* P) { *P = ZeroSize(); }
// Both coordinates must be -2147483648. A point where only one axis overflowed in ScalePoint does
// not count as undefined.
bool IsUndefinedPoint(const TPoint& P) { return P.X == INT32_MIN && P.Y == INT32_MIN; }
bool IsZeroPoint(const TPoint& P) { return P.X == 0 && P.Y == 0; }
bool IsZeroPoint(const TSize& P) { return P.cx == 0 && P.cy == 0; }

// --- Rectangle measures ---

int32_t RectWidthAbs(const TRect& R) {
  int32_t W = Sub(R.Right, R.Left);
  return W < 0 ? Neg(W) : W;
}
int32_t RectHeightAbs(const TRect& R) {
  int32_t H = Sub(R.Bottom, R.Top);
  return H < 0 ? Neg(H) : H;
}
TSize RectSizeAbs(const TRect& R) { return TSize{RectWidthAbs(R), RectHeightAbs(R)}; }
// The extents are signed, so a rectangle reversed on one axis gives a negative area: {10, 0, 0, 5}
// gives -50.
int32_t RectArea(const TRect& R) { return Mul(Sub(R.Right, R.Left), Sub(R.Bottom, R.Top)); }
TPoint TopRightCorner(const TRect& R) { return TPoint{R.Right, R.Top}; }
TPoint BottomLeftCorner(const TRect& R) { return TPoint{R.Left, R.Bottom}; }
// Both axes go through Mid, so the centre of a reversed rectangle is still between its edges: {10,
// 0, 0, 4} gives (5, 2).
TPoint RectCenter(const TRect& R) { return TPoint{Mid(R.Left, R.Right), Mid(R.Top, R.Bottom)}; }
TPoint LeftCenter(const TRect& R) { return TPoint{R.Left, Mid(R.Top, R.Bottom)}; }
TPoint RightCenter(const TRect& R) { return TPoint{R.Right, Mid(R.Top, R.Bottom)}; }
TPoint TopCenter(const TRect& R) { return TPoint{Mid(R.Left, R.Right), R.Top}; }
TPoint BottomCenter(const TRect& R) { return TPoint{Mid(R.Left, R.Right), R.Bottom}; }
TRect EmptyRect() { return TRect{}; }
void ClearRect(TRect* R) { *R = TRect{}; }
bool IsZeroRect(const TRect& R) { return R.Left == 0 && R.Top == 0 && R.Right == 0 && R.Bottom == 0; }
void SwapRectLeftRight(TRect* R) { std::swap(R->Left, R->Right); }
void SwapRectTopBottom(TRect* R) { std::swap(R->Top, R->Bottom); }
TRect SwapRectLeftRight(TRect R) { SwapRectLeftRight(&R); return R; }
TRect SwapRectTopBottom(TRect R) { SwapRectTopBottom(&R); return R; }
// Only a reversed axis is swapped, and an already ordered rectangle is left as it is.
void NormalizeRect(TRect* R) {
  if (R->Right < R->Left) SwapRectLeftRight(R);
  if (R->Bottom < R->Top) SwapRectTopBottom(R);
}
TRect NormalizedRect(const TRect& R) {
  TRect N = R;
  NormalizeRect(&N);
  return N;
}

// --- Edge adjustments ---

namespace {

// Moves the four edges by the given amounts.
void MoveEdges(TRect* R, int32_t L, int32_t T, int32_t Rt, int32_t B) {
  // Each edge wraps on its own, so a large grow can leave Left greater than Right.
  R->Left = Add(R->Left, L);
  R->Top = Add(R->Top, T);
  R->Right = Add(R->Right, Rt);
  R->Bottom = Add(R->Bottom, B);
}

}  // namespace

// An adjustment written once by its (DX, DY) edge moves; the D, point, size
// and function forms are derived from it.
#define KE_ADJ(Name, L, T, Rt, B)                                                   \
  static void Name##XY(TRect* R, int32_t DX, int32_t DY) { MoveEdges(R, L, T, Rt, B); } \
  void Name(TRect* R, int32_t D) { Name##XY(R, D, D); }                            \
  KE_FN(TRect, Name, int32_t D, D)
// The point and size forms pass X or cx as DX and Y or cy as DY to the static Name##XY helper, so
// this macro must come after KE_ADJ for the same Name.
#define KE_ADJ_PS(Name)                                                           \
  void Name(TRect* R, const TPoint& D) { Name##XY(R, D.X, D.Y); }                 \
  void Name(TRect* R, const TSize& D) { Name##XY(R, D.cx, D.cy); }                \
  KE_FN(TRect, Name, const TPoint& D, D)                                          \
  KE_FN(TRect, Name, const TSize& D, D)
// Exposes the file-local helper as a public two-amount overload and has the same ordering rule as
// KE_ADJ_PS.
#define KE_ADJ_XY(Name)                                                           \
  void Name(TRect* R, int32_t DX, int32_t DY) { Name##XY(R, DX, DY); }            \
  KE_FN(TRect, Name, int32_t DX KE_COMMA int32_t DY, DX KE_COMMA DY)

// {0, 0, 10, 10} shrunk by 2 gives {2, 2, 8, 8}. A negative amount grows the rectangle instead.
KE_ADJ(ShrinkRect, DX, DY, Neg(DX), Neg(DY))
KE_ADJ_XY(ShrinkRect)
KE_ADJ_PS(ShrinkRect)
void ShrinkRect(TRect* R, const TRect& M) { MoveEdges(R, M.Left, M.Top, Neg(M.Right), Neg(M.Bottom)); }
// Each edge moves inward by its own margin field: {0, 0, 10, 10} with the margins {1, 2, 3, 4}
// gives {1, 2, 7, 6}.
KE_FN(TRect, ShrinkRect, const TRect& M, M)
KE_ADJ(ShrinkRectH, DX, 0, Neg(DX), 0)
KE_ADJ(ShrinkRectV, 0, DY, 0, Neg(DY))
KE_ADJ(ShrinkRectTopLeft, DX, DY, 0, 0)
KE_ADJ_PS(ShrinkRectTopLeft)
KE_ADJ(ShrinkRectBottomLeft, DX, 0, 0, Neg(DY))
KE_ADJ_PS(ShrinkRectBottomLeft)
KE_ADJ(ShrinkRectTopRight, 0, DY, Neg(DX), 0)
KE_ADJ_PS(ShrinkRectTopRight)
KE_ADJ(ShrinkRectBottomRight, 0, 0, Neg(DX), Neg(DY))
KE_ADJ_PS(ShrinkRectBottomRight)

KE_ADJ(GrowRect, Neg(DX), Neg(DY), DX, DY)
KE_ADJ_XY(GrowRect)
KE_ADJ_PS(GrowRect)
void GrowRect(TRect* R, const TRect& M) { MoveEdges(R, Neg(M.Left), Neg(M.Top), M.Right, M.Bottom); }
// Each edge moves outward by its own field: {0, 0, 10, 10} with {1, 2, 3, 4} gives {-1, -2, 13,
// 14}.
KE_FN(TRect, GrowRect, const TRect& M, M)
KE_ADJ(GrowRectH, Neg(DX), 0, DX, 0)
KE_ADJ(GrowRectV, 0, Neg(DY), 0, DY)
KE_ADJ(GrowRectLeft, Neg(DX), 0, 0, 0)
KE_ADJ(GrowRectRight, 0, 0, DX, 0)
KE_ADJ(GrowRectTop, 0, Neg(DY), 0, 0)
KE_ADJ(GrowRectBottom, 0, 0, 0, DY)
KE_ADJ(GrowRectTopLeft, Neg(DX), Neg(DY), 0, 0)
KE_ADJ_PS(GrowRectTopLeft)
KE_ADJ(GrowRectBottomLeft, Neg(DX), 0, 0, DY)
KE_ADJ_PS(GrowRectBottomLeft)
KE_ADJ(GrowRectTopRight, 0, Neg(DY), DX, 0)
KE_ADJ_PS(GrowRectTopRight)
KE_ADJ(GrowRectBottomRight, 0, 0, DX, DY)
KE_ADJ_PS(GrowRectBottomRight)

KE_ADJ(ShiftRect, DX, DY, DX, DY)
KE_ADJ_XY(ShiftRect)
KE_ADJ_PS(ShiftRect)
KE_ADJ(ShiftRectH, DX, 0, DX, 0)
KE_ADJ(ShiftRectV, 0, DY, 0, DY)

void MoveRectTo(TRect* R, int32_t X, int32_t Y) {
  *R = TRect{X, Y, Add(X, Sub(R->Right, R->Left)), Add(Y, Sub(R->Bottom, R->Top))};
}
// Keeps the signed extents Right - Left and Bottom - Top, so a reversed rectangle stays reversed:
// {10, 0, 4, 5} moved to (0, 0) gives {0, 0, -6, 5}.
void MoveRectTo(TRect* R, const TPoint& P) { MoveRectTo(R, P.X, P.Y); }
KE_FN(TRect, MoveRectTo, int32_t X KE_COMMA int32_t Y, X KE_COMMA Y)
KE_FN(TRect, MoveRectTo, const TPoint& P, P)

void SetRectWidth(TRect* R, int32_t W) { R->Right = Add(R->Left, W); }
// Right stays where it is and Left is placed W to its left; a negative W puts Left past Right.
void SetRectWidthFromRight(TRect* R, int32_t W) { R->Left = Sub(R->Right, W); }
void SetRectHeight(TRect* R, int32_t H) { R->Bottom = Add(R->Top, H); }
void SetRectHeightFromBottom(TRect* R, int32_t H) { R->Top = Sub(R->Bottom, H); }
KE_FN(TRect, SetRectWidth, int32_t W, W)
KE_FN(TRect, SetRectWidthFromRight, int32_t W, W)
KE_FN(TRect, SetRectHeight, int32_t H, H)
KE_FN(TRect, SetRectHeightFromBottom, int32_t H, H)

// --- Part and multiple toward an anchor ---

namespace {

// Bit flags. KE_ANCHORED combines at most one horizontal and one vertical flag, so each axis is
// resized at most once.
enum Anchor : unsigned { aLeft = 1, aRight = 2, aTop = 4, aBottom = 8 };

// Sets the edges opposite to the anchor so that the extent along each anchored
// axis becomes Extent(W) / Extent(H).
template <class F>
void Resize(TRect* R, unsigned A, F Extent) {
  // The 64-bit extents are read before any edge moves. DivideAt uses them so that a width beyond
  // the 32-bit range is divided exactly.
  int64_t W = static_cast<int64_t>(R->Right) - R->Left;
  int64_t H = static_cast<int64_t>(R->Bottom) - R->Top;
  (void)W;
  (void)H;
  // Worked example: Left = -2147483648, Right = 2147483647, dividing by 2 at the left gives the
  // wide extent 2147483647, so Right becomes -1. The wrapped 32-bit difference would have been -1,
  // which gives an extent of 0.
  if (A & aLeft) R->Right = Add(R->Left, Extent(Sub(R->Right, R->Left), W));
  if (A & aRight) R->Left = Sub(R->Right, Extent(Sub(R->Right, R->Left), W));
  if (A & aTop) R->Bottom = Add(R->Top, Extent(Sub(R->Bottom, R->Top), H));
  if (A & aBottom) R->Top = Sub(R->Bottom, Extent(Sub(R->Bottom, R->Top), H));
}

// The zero check throws before Resize runs, so the rectangle is left unchanged.
void DivideAt(TRect* R, unsigned A, int32_t N) {
  if (N == 0) throw EDivByZero("Division by zero");
  // Div truncates toward zero and keeps the sign of a reversed extent: Left = 10, Right = 0, N = 3
  // at the left gives an extent of -3, so Right becomes 7.
  Resize(R, A, [N](int32_t, int64_t Wide) { return Div(Wide, N); });
}

void MultiplyAt(TRect* R, unsigned A, int32_t K) {
  // The multiple uses the wrapped 32-bit extent and wraps again: {0, 0, 10, 10} multiplied by 3 at
  // the right sets Left to 10 - 30 = -20.
  Resize(R, A, [K](int32_t Narrow, int64_t) { return Mul(K, Narrow); });
}

}  // namespace

// Each suffix yields four public names: the in-place and value forms of both divide and multiply.
#define KE_ANCHORED(Suffix, A)                                                    \
  void DivideRectAt##Suffix(TRect* R, int32_t N) { DivideAt(R, A, N); }           \
  void MultiplyRectAt##Suffix(TRect* R, int32_t K) { MultiplyAt(R, A, K); }       \
  KE_FN(TRect, DivideRectAt##Suffix, int32_t N, N)                                \
  KE_FN(TRect, MultiplyRectAt##Suffix, int32_t K, K)

KE_ANCHORED(Left, aLeft)
KE_ANCHORED(Right, aRight)
KE_ANCHORED(Top, aTop)
KE_ANCHORED(Bottom, aBottom)
KE_ANCHORED(TopLeft, aLeft | aTop)
KE_ANCHORED(TopRight, aRight | aTop)
KE_ANCHORED(BottomLeft, aLeft | aBottom)
KE_ANCHORED(BottomRight, aRight | aBottom)

// --- Scaling and rotation ---

void ScaleRect(TRect* R, double FX, double FY) {
  *R = TRect{Scale(R->Left, FX), Scale(R->Top, FY), Scale(R->Right, FX), Scale(R->Bottom, FY)};
}
// Scaling is about the origin, not the centre, and each edge is rounded half to even: {1, 1, 3, 3}
// times 0.5 gives {0, 0, 2, 2}.
void ScaleRect(TRect* R, double F) { ScaleRect(R, F, F); }
void ScaleRectX(TRect* R, double F) { ScaleRect(R, F, 1.0); }
void ScaleRectY(TRect* R, double F) { ScaleRect(R, 1.0, F); }
KE_FN(TRect, ScaleRect, double F, F)
KE_FN(TRect, ScaleRect, double FX KE_COMMA double FY, FX KE_COMMA FY)
KE_FN(TRect, ScaleRectX, double F, F)
KE_FN(TRect, ScaleRectY, double F, F)

void RotateRectSides(TRect* R, int32_t Count) {
  // Four turns give the rectangle back, so only the remainder matters.
  int Turns = static_cast<int>(((static_cast<int64_t>(Count) % 4) + 4) % 4);
  // The new record is built from the old fields before it is assigned, so no field is overwritten
  // before it is read. One turn takes {1, 2, 3, 4} to {4, 1, 2, 3}, and Count = -1 counts as 3
  // turns.
  for (int I = 0; I < Turns; ++I) *R = TRect{R->Bottom, R->Left, R->Top, R->Right};
}
KE_FN(TRect, RotateRectSides, int32_t Count, Count)

// --- Text form ---

std::string RectToStr(const TRect& R) {
  return Format("[%d,%d,%d,%d]", R.Left, R.Top, R.Right, R.Bottom);
}

// Every field starts as the field of Default, so any field that is not read keeps its default.
TRect StrToRect(std::string_view Text, const TRect& Default) {
  TRect R = Default;
  if (Text.empty()) return R;
  auto Opens = [](char C) { return C == '(' || C == '<' || C == '[' || C == '{'; };
  // Any opener is accepted with any closer, so "(1,2,3,4]" is stripped too. A single character is
  // never stripped.
  auto Closes = [](char C) { return C == ')' || C == '>' || C == ']' || C == '}'; };
  if (Text.size() >= 2 && Opens(Text.front()) && Closes(Text.back()))
    Text = Text.substr(1, Text.size() - 2);
  // Left, Top and Right are each read only once the comma after them is found. When a comma is
  // missing, the parse stops there and the remaining fields keep their defaults.
  int32_t* Fields[] = {&R.Left, &R.Top, &R.Right};
  const int32_t Defaults[] = {Default.Left, Default.Top, Default.Right};
  for (int I = 0; I < 3; ++I) {
    size_t Comma = Text.find(',');
    if (Comma == std::string_view::npos) return R;
    *Fields[I] = StrToIntDef(TrimBlanks(Text.substr(0, Comma)), Defaults[I]);
    // The text after the comma is searched for the next field, so " 7 " becomes 7 once its blanks
    // are trimmed, and "x" keeps the default.
    Text.remove_prefix(Comma + 1);
  }
  // Whatever follows the third comma is the Bottom field, so "[1, x ,3,4]" gives Left 1, Top from
  // Default, Right 3 and Bottom 4.
  R.Bottom = StrToIntDef(TrimBlanks(Text), Default.Bottom);
  return R;
}
