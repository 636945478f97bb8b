#include "keRectUtilsPolygons.h"

#include <algorithm>
#include <cmath>

#include "keRectUtilsArith.h"
#include "keRectUtilsBase.h"
#include "keRectUtilsRelations.h"

using namespace kerect;

namespace {

using int128 = __int128;

// Applies Op to every vertex.
template <class F>
void EachVertex(TPolygon* P, F Op) {
  for (TPoint& V : *P) Op(V);
}

template <class F>
TPolygon MapVertices(const TPolygon& P, F Op) {
  TPolygon R;
  R.reserve(P.size());
  for (const TPoint& V : P) R.push_back(Op(V));
  return R;
}

void CheckDivisor(int32_t N) {
  if (N == 0) throw EDivByZero("Division by zero");
}

// N / D rounded to the nearest integer, halves to the even one (D != 0).
int128 RoundDiv(int128 N, int128 D) {
  if (D < 0) {
    N = -N;
    D = -D;
  }
  int128 Q = N / D, R = N % D;  // truncated toward zero
  if (R < 0) {
    --Q;
    R += D;
  }
  // Now N = Q * D + R with 0 <= R < D.
  if (2 * R > D || (2 * R == D && (Q & 1) != 0)) ++Q;
  return Q;
}

int128 Cross(int64_t AX, int64_t AY, int64_t BX, int64_t BY) {
  return static_cast<int128>(AX) * BY - static_cast<int128>(AY) * BX;
}

int64_t D64(int32_t A, int32_t B) { return static_cast<int64_t>(A) - B; }

// The ellipse of R as centre and squared semi-axes; False when a semi-axis is 0.
struct TEllipse {
  double CX, CY, AX, AY;
};

bool EllipseOf(const TRect& R, TEllipse& E) {
  E.CX = (static_cast<double>(R.Left) + R.Right) / 2;
  E.CY = (static_cast<double>(R.Top) + R.Bottom) / 2;
  E.AX = (E.CX - R.Left) * (E.CX - R.Left);
  E.AY = (E.CY - R.Top) * (E.CY - R.Top);
  return E.AX != 0 && E.AY != 0;
}

bool InEllipse(const TEllipse& E, double X, double Y) {
  return (X - E.CX) * (X - E.CX) / E.AX + (Y - E.CY) * (Y - E.CY) / E.AY <= 1;
}

// The corners of a rounded rectangle in the order top-left, top-right,
// bottom-right, bottom-left. Each cut-off corner lies in the quarter of its
// corner ellipse's rectangle that holds the corner; there the shape is the
// inside of that ellipse.
enum TCorner { cnTopLeft, cnTopRight, cnBottomRight, cnBottomLeft };
constexpr TCorner kCorners[] = {cnTopLeft, cnTopRight, cnBottomRight, cnBottomLeft};

TRect CornerEllipse(const TRect& R, TCorner C, int32_t RX, int32_t RY) {
  switch (C) {
    case cnTopLeft: return TRect{R.Left, R.Top, Add(R.Left, RX), Add(R.Top, RY)};
    case cnTopRight: return TRect{Sub(R.Right, RX), R.Top, R.Right, Add(R.Top, RY)};
    case cnBottomRight: return TRect{Sub(R.Right, RX), Sub(R.Bottom, RY), R.Right, R.Bottom};
    case cnBottomLeft: break;
  }
  return TRect{R.Left, Sub(R.Bottom, RY), Add(R.Left, RX), R.Bottom};
}

// Q lies in the quarter of corner C: closer to the corner's edges than half
// of RX and RY (Q taken inside R).
bool InCornerQuarter(const TPoint& Q, const TRect& R, TCorner C, int32_t RX, int32_t RY) {
  const bool Left = C == cnTopLeft || C == cnBottomLeft, Top = C == cnTopLeft || C == cnTopRight;
  const int64_t DX = Left ? D64(Q.X, R.Left) : D64(R.Right, Q.X);
  const int64_t DY = Top ? D64(Q.Y, R.Top) : D64(R.Bottom, Q.Y);
  return DX >= 0 && DY >= 0 && 2 * DX < RX && 2 * DY < RY;
}

// The corner of A that reaches into corner C of B: the opposite one.
TPoint OppositeCorner(const TRect& A, TCorner C) {
  switch (C) {
    case cnTopLeft: return TPoint{A.Right, A.Bottom};
    case cnTopRight: return TPoint{A.Left, A.Bottom};
    case cnBottomRight: return TPoint{A.Left, A.Top};
    case cnBottomLeft: break;
  }
  return TPoint{A.Right, A.Top};
}

// Whether point Q of rectangle R lies in the rounded shape, as far as the
// corners decide: the answer of the first corner quarter that holds Q, else True.
bool RoundCornersAdmit(const TPoint& Q, const TRect& R, int32_t RX, int32_t RY) {
  for (TCorner C : kCorners) {
    if (InCornerQuarter(Q, R, C, RX, RY)) return PointInEllipse(Q, CornerEllipse(R, C, RX, RY));
  }
  return true;
}

}  // namespace

// --- Building and comparing ---

TPolygon PolygonFromPoints(std::span<const TPoint> Points) { return TPolygon(Points.begin(), Points.end()); }
TPolygon PolygonFromPoints(std::initializer_list<TPoint> Points) { return TPolygon(Points); }
TPolygon CopyPolygon(const TPolygon& P) { return P; }
bool SamePolygon(const TPolygon& A, const TPolygon& B) { return A == B; }

TPolygon PolygonAddPoint(const TPolygon& P, const TPoint& Q) {
  TPolygon R;
  R.reserve(P.size() + 1);
  R = P;
  R.push_back(Q);
  return R;
}

void AppendPolygonPoint(TPolygon* P, const TPoint& Q) { P->push_back(Q); }

bool PolygonHasVertex(const TPoint& Q, const TPolygon& P) { return std::find(P.begin(), P.end(), Q) != P.end(); }

// --- Transforms ---

void OffsetPolygon(TPolygon* P, int32_t DX, int32_t DY) {
  EachVertex(P, [=](TPoint& V) { OffsetPoint(&V, DX, DY); });
}
void OffsetPolygon(TPolygon* P, int32_t D) { OffsetPolygon(P, D, D); }
void OffsetPolygon(TPolygon* P, const TPoint& D) { OffsetPolygon(P, D.X, D.Y); }
void OffsetPolygon(TPolygon* P, const TSize& D) { OffsetPolygon(P, D.cx, D.cy); }
void OffsetPolygonX(TPolygon* P, int32_t D) { OffsetPolygon(P, D, 0); }
void OffsetPolygonY(TPolygon* P, int32_t D) { OffsetPolygon(P, 0, D); }
KE_FN(TPolygon, OffsetPolygon, int32_t D, D)
KE_FN(TPolygon, OffsetPolygon, int32_t DX KE_COMMA int32_t DY, DX KE_COMMA DY)
KE_FN(TPolygon, OffsetPolygon, const TPoint& D, D)
KE_FN(TPolygon, OffsetPolygon, const TSize& D, D)
KE_FN(TPolygon, OffsetPolygonX, int32_t D, D)
KE_FN(TPolygon, OffsetPolygonY, int32_t D, D)

void DividePolygon(TPolygon* P, int32_t N) {
  CheckDivisor(N);
  EachVertex(P, [=](TPoint& V) { DividePoint(&V, N); });
}
KE_FN(TPolygon, DividePolygon, int32_t N, N)
TPolygon DividePolygonX(TPolygon P, int32_t N) {
  CheckDivisor(N);
  EachVertex(&P, [=](TPoint& V) { V = DividePointX(V, N); });
  return P;
}
TPolygon DividePolygonY(TPolygon P, int32_t N) {
  CheckDivisor(N);
  EachVertex(&P, [=](TPoint& V) { V = DividePointY(V, N); });
  return P;
}

void MultiplyPolygon(TPolygon* P, int32_t N) {
  EachVertex(P, [=](TPoint& V) { MultiplyPoint(&V, N); });
}
KE_FN(TPolygon, MultiplyPolygon, int32_t N, N)
TPolygon MultiplyPolygonX(TPolygon P, int32_t N) {
  EachVertex(&P, [=](TPoint& V) { V = MultiplyPointX(V, N); });
  return P;
}
TPolygon MultiplyPolygonY(TPolygon P, int32_t N) {
  EachVertex(&P, [=](TPoint& V) { V = MultiplyPointY(V, N); });
  return P;
}

void ScalePolygon(TPolygon* P, double FX, double FY) {
  EachVertex(P, [=](TPoint& V) { ScalePoint(&V, FX, FY); });
}
void ScalePolygon(TPolygon* P, double F) { ScalePolygon(P, F, F); }
KE_FN(TPolygon, ScalePolygon, double F, F)
KE_FN(TPolygon, ScalePolygon, double FX KE_COMMA double FY, FX KE_COMMA FY)

void FitPolygon(TPolygon* P, const TRect& Target) {
  double F = 0;
  if (FitFactor(PolygonBounds(*P), Target, F)) ScalePolygon(P, F);
}
KE_FN(TPolygon, FitPolygon, const TRect& Target, Target)

TPolygon RoundPolygonToStep(const TPolygon& P, int32_t Step) {
  return MapVertices(P, [=](const TPoint& V) { return RoundPointToStep(V, Step); });
}
TPolygon FloorPolygonToStep(const TPolygon& P, int32_t Step) {
  return MapVertices(P, [=](const TPoint& V) { return FloorPointToStep(V, Step); });
}
TPolygon CeilPolygonToStep(const TPolygon& P, int32_t Step) {
  return MapVertices(P, [=](const TPoint& V) { return CeilPointToStep(V, Step); });
}

// --- Measures ---

TRect PolygonBounds(const TPolygon& P) {
  if (P.empty()) return TRect{};
  TRect B{P[0].X, P[0].Y, P[0].X, P[0].Y};
  for (const TPoint& V : P) IncludePoint(&B, V);
  return B;
}

int32_t PolygonWidth(const TPolygon& P) {
  const TRect B = PolygonBounds(P);
  return Sub(B.Right, B.Left);
}

int32_t PolygonHeight(const TPolygon& P) {
  const TRect B = PolygonBounds(P);
  return Sub(B.Bottom, B.Top);
}

// --- Hit tests ---

bool PointInPolygon(const TPoint& Q, const TPolygon& P) {
  bool Inside = false;
  const size_t N = P.size();
  for (size_t I = 0, J = N - 1; I < N; J = I++) {
    const TPoint& Vi = P[I];
    const TPoint& Vj = P[J];
    if (!((Vi.Y <= Q.Y && Q.Y < Vj.Y) || (Vj.Y <= Q.Y && Q.Y < Vi.Y))) continue;
    // The edge crosses the line Y = Q.Y at Xi + (Xj - Xi)(Q.Y - Yi) / (Yj - Yi);
    // compared with Q.X without dividing.
    const int64_t Den = D64(Vj.Y, Vi.Y);
    const int128 Num = static_cast<int128>(D64(Vj.X, Vi.X)) * D64(Q.Y, Vi.Y);
    const int128 Rhs = static_cast<int128>(D64(Q.X, Vi.X)) * Den;
    if (Den > 0 ? Num > Rhs : Num < Rhs) Inside = !Inside;
  }
  return Inside;
}

bool PointInEllipse(const TPoint& Q, const TRect& R) {
  TEllipse E;
  return EllipseOf(R, E) && InEllipse(E, Q.X, Q.Y);
}

bool PointInRoundRect(const TPoint& Q, const TRect& R, int32_t RX, int32_t RY) {
  return PointInRect(Q, R) && RoundCornersAdmit(Q, R, RX, RY);
}

bool RectIntersectsPolygon(const TRect& R, const TPolygon& P) {
  if (P.empty()) return false;
  for (const TPoint& V : P)
    if (PointInRect(V, R)) return true;
  for (const TPoint& C : {TPoint{R.Left, R.Top}, TPoint{R.Right, R.Bottom}, TPoint{R.Right, R.Top},
                          TPoint{R.Left, R.Bottom}})
    if (PointInPolygon(C, P)) return true;
  for (size_t I = 0, J = P.size() - 1; I < P.size(); J = I++)
    if (SegmentIntersectsRect(P[J], P[I], R)) return true;
  return false;
}

bool RectIntersectsEllipse(const TRect& R, const TRect& E) {
  TRect I;
  TEllipse Ell;
  if (!IntersectRects(I, R, E) || !EllipseOf(E, Ell)) return false;
  // The point of the common part nearest to the centre decides.
  const double X = std::clamp(Ell.CX, static_cast<double>(I.Left), static_cast<double>(I.Right));
  const double Y = std::clamp(Ell.CY, static_cast<double>(I.Top), static_cast<double>(I.Bottom));
  return InEllipse(Ell, X, Y);
}

bool RectIntersectsRoundRect(const TRect& A, const TRect& B, int32_t RX, int32_t RY) {
  const TRect NA = NormalizedRect(A), NB = NormalizedRect(B);
  if (!RectsOverlap(NA, NB)) return false;
  // A reaches into a corner of B with the opposite corner, the point of A
  // nearest to that corner's arc.
  for (TCorner C : kCorners) {
    const TPoint Q = OppositeCorner(NA, C);
    if (InCornerQuarter(Q, NB, C, RX, RY)) return PointInEllipse(Q, CornerEllipse(NB, C, RX, RY));
  }
  return true;
}

bool SegmentsIntersect(TPoint& Q, const TPoint& A1, const TPoint& A2, const TPoint& B1, const TPoint& B2) {
  Q = TPoint{};
  const int64_t AX = D64(A2.X, A1.X), AY = D64(A2.Y, A1.Y);
  const int64_t BX = D64(B2.X, B1.X), BY = D64(B2.Y, B1.Y);
  const int64_t EX = D64(A1.X, B1.X), EY = D64(A1.Y, B1.Y);
  const int128 Den = Cross(AX, AY, BX, BY);
  if (Den != 0) {
    // UA = NumA / Den and UB = NumB / Den must both lie in [0, 1].
    const int128 NumA = Cross(BX, BY, EX, EY);
    const int128 NumB = Cross(AX, AY, EX, EY);
    auto InUnit = [&](int128 Num) { return Den > 0 ? (Num >= 0 && Num <= Den) : (Num <= 0 && Num >= Den); };
    if (!InUnit(NumA) || !InUnit(NumB)) return false;
    Q = TPoint{static_cast<int32_t>(A1.X + RoundDiv(static_cast<int128>(AX) * NumA, Den)),
               static_cast<int32_t>(A1.Y + RoundDiv(static_cast<int128>(AY) * NumA, Den))};
    return true;
  }
  // Parallel: they meet only on one line, where their spans overlap.
  const bool APoint = AX == 0 && AY == 0, BPoint = BX == 0 && BY == 0;
  if (APoint && BPoint) {
    if (A1 != B1) return false;
    Q = A1;
    return true;
  }
  // Positions along the longer-lived direction D from origin O.
  const TPoint& O = APoint ? B1 : A1;
  const int64_t DX = APoint ? BX : AX, DY = APoint ? BY : AY;
  auto Along = [&](const TPoint& P) {
    return static_cast<int128>(D64(P.X, O.X)) * DX + static_cast<int128>(D64(P.Y, O.Y)) * DY;
  };
  auto OnLine = [&](const TPoint& P) { return Cross(DX, DY, D64(P.X, O.X), D64(P.Y, O.Y)) == 0; };
  const int128 Length = static_cast<int128>(DX) * DX + static_cast<int128>(DY) * DY;
  if (APoint) {
    const int128 T = Along(A1);
    if (!OnLine(A1) || T < 0 || T > Length) return false;
    Q = A1;
    return true;
  }
  if (!OnLine(B1) || !OnLine(B2)) return false;
  const int128 T1 = Along(B1), T2 = Along(B2);
  const int128 Lo = std::max<int128>(0, std::min(T1, T2)), Hi = std::min(Length, std::max(T1, T2));
  if (Lo > Hi) return false;
  Q = Lo == 0 ? A1 : (T1 == Lo ? B1 : B2);
  return true;
}

bool SegmentIntersectsRect(const TPoint& A1, const TPoint& A2, const TRect& R) {
  if (R.Left == R.Right && R.Top == R.Bottom) return false;
  if (PointInRect(A1, R) || PointInRect(A2, R)) return true;
  TPoint Q;
  const TPoint TL{R.Left, R.Top}, TR{R.Right, R.Top}, BL{R.Left, R.Bottom}, BR{R.Right, R.Bottom};
  if (R.Top == R.Bottom) return SegmentsIntersect(Q, A1, A2, TL, TR);
  if (R.Left == R.Right) return SegmentsIntersect(Q, A1, A2, TL, BL);
  return SegmentsIntersect(Q, A1, A2, TL, TR) || SegmentsIntersect(Q, A1, A2, BL, BR) ||
         SegmentsIntersect(Q, A1, A2, TL, BL) || SegmentsIntersect(Q, A1, A2, TR, BR);
}
