// keRectUtilsBase: arithmetic on points, sizes and rectangles, and the text form
// "[Left,Top,Right,Bottom]" of a rectangle.
//
// Most operations come twice: a function that returns a new record, and an
// in-place form of the same name that takes the record by pointer
// (ShrinkRect(R, 2) returns a new rectangle; ShrinkRect(&R, 2) changes R).
// Arithmetic is 32-bit with wrap-around unless a comment says otherwise;
// nothing is normalised unless the name says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Types.h"

// --- Points and sizes ---

bool SamePoint(const TPoint& A, const TPoint& B);
bool SamePoint(const TSize& A, const TSize& B);
bool SamePointXY(const TPoint& P, int32_t X, int32_t Y);
bool SamePointXY(const TSize& P, int32_t X, int32_t Y);
// Row order: Y difference first, then X difference (32-bit wrap-around).
int32_t ComparePoints(const TPoint& A, const TPoint& B);
// Difference of the two areas.
int32_t CompareSizes(const TSize& A, const TSize& B);
int32_t SizeArea(const TSize& S);
TSize PointToSize(const TPoint& P);
TPoint SizeToPoint(const TSize& S);

TPoint OffsetPoint(TPoint P, int32_t D);
TPoint OffsetPoint(TPoint P, int32_t DX, int32_t DY);
TPoint OffsetPoint(TPoint P, const TPoint& D);
TPoint OffsetPoint(TPoint P, const TSize& D);
void OffsetPoint(TPoint* P, int32_t D);
void OffsetPoint(TPoint* P, int32_t DX, int32_t DY);
void OffsetPoint(TPoint* P, const TPoint& D);
void OffsetPoint(TPoint* P, const TSize& D);
TPoint OffsetPointX(TPoint P, int32_t D);
TPoint OffsetPointY(TPoint P, int32_t D);
void OffsetPointX(TPoint* P, int32_t D);
void OffsetPointY(TPoint* P, int32_t D);
// (B.X - A.X, B.Y - A.Y); the second form gives (X - P.X, Y - P.Y).
TPoint PointDelta(const TPoint& A, const TPoint& B);
TPoint PointDelta(const TPoint& P, int32_t X, int32_t Y);

// Integer division truncating toward zero; N = 0 raises EDivByZero.
TPoint DividePoint(TPoint P, int32_t N);
TSize DividePoint(TSize P, int32_t N);
void DividePoint(TPoint* P, int32_t N);
void DividePoint(TSize* P, int32_t N);
TPoint DividePointX(TPoint P, int32_t N);
TSize DividePointX(TSize P, int32_t N);
TPoint DividePointY(TPoint P, int32_t N);
TSize DividePointY(TSize P, int32_t N);
TPoint MultiplyPoint(TPoint P, int32_t N);
TSize MultiplyPoint(TSize P, int32_t N);
void MultiplyPoint(TPoint* P, int32_t N);
void MultiplyPoint(TSize* P, int32_t N);
TPoint MultiplyPointX(TPoint P, int32_t N);
TSize MultiplyPointX(TSize P, int32_t N);
TPoint MultiplyPointY(TPoint P, int32_t N);
TSize MultiplyPointY(TSize P, int32_t N);
// Each coordinate times its factor, rounded half to even.
TPoint ScalePoint(TPoint P, double F);
TPoint ScalePoint(TPoint P, double FX, double FY);
TSize ScalePoint(TSize P, double F);
TSize ScalePoint(TSize P, double FX, double FY);
void ScalePoint(TPoint* P, double F);
void ScalePoint(TPoint* P, double FX, double FY);
void ScalePoint(TSize* P, double F);
void ScalePoint(TSize* P, double FX, double FY);
TPoint NegatePoint(TPoint P);
TSize NegatePoint(TSize P);
void NegatePoint(TPoint* P);
void NegatePoint(TSize* P);
// Each coordinate on its own.
TPoint MinPoint(TPoint P, int32_t X, int32_t Y);
TPoint MinPoint(TPoint P, const TPoint& Q);
TPoint MaxPoint(TPoint P, int32_t X, int32_t Y);
TPoint MaxPoint(TPoint P, const TPoint& Q);
void MinPoint(TPoint* P, int32_t X, int32_t Y);
void MinPoint(TPoint* P, const TPoint& Q);
void MaxPoint(TPoint* P, int32_t X, int32_t Y);
void MaxPoint(TPoint* P, const TPoint& Q);

// (-2147483648, -2147483648), (2147483647, 2147483647) and (0, 0).
TPoint UndefinedPoint();
TSize UndefinedSize();
TPoint FarPoint();
TPoint ZeroPoint();
TSize ZeroSize();
void SetUndefinedPoint(TPoint* P);
void SetUndefinedPoint(TSize* P);
void SetFarPoint(TPoint* P);
void ClearPoint(TPoint* P);
void ClearPoint(TSize* P);
bool IsUndefinedPoint(const TPoint& P);
bool IsZeroPoint(const TPoint& P);
bool IsZeroPoint(const TSize& P);

// --- Rectangle measures and derived points ---

int32_t RectWidthAbs(const TRect& R);
int32_t RectHeightAbs(const TRect& R);
TSize RectSizeAbs(const TRect& R);
// (Right - Left) * (Bottom - Top), signed.
int32_t RectArea(const TRect& R);
TPoint TopRightCorner(const TRect& R);
TPoint BottomLeftCorner(const TRect& R);
// Left + (Right - Left) div 2, Top + (Bottom - Top) div 2; differences in 64 bits.
TPoint RectCenter(const TRect& R);
TPoint LeftCenter(const TRect& R);
TPoint RightCenter(const TRect& R);
TPoint TopCenter(const TRect& R);
TPoint BottomCenter(const TRect& R);
TRect EmptyRect();
void ClearRect(TRect* R);
bool IsZeroRect(const TRect& R);
// Left <= Right and Top <= Bottom afterwards.
TRect NormalizedRect(const TRect& R);
void NormalizeRect(TRect* R);
TRect SwapRectLeftRight(TRect R);
TRect SwapRectTopBottom(TRect R);
void SwapRectLeftRight(TRect* R);
void SwapRectTopBottom(TRect* R);

// --- Edge adjustments (amounts may be negative; margins move each edge by its field) ---

#define KE_RECT_ADJUST_D(Name) \
  TRect Name(TRect R, int32_t D); \
  void Name(TRect* R, int32_t D)
#define KE_RECT_ADJUST_XY(Name)                 \
  TRect Name(TRect R, int32_t DX, int32_t DY); \
  void Name(TRect* R, int32_t DX, int32_t DY)
#define KE_RECT_ADJUST_PS(Name)            \
  TRect Name(TRect R, const TPoint& D);   \
  TRect Name(TRect R, const TSize& D);    \
  void Name(TRect* R, const TPoint& D);   \
  void Name(TRect* R, const TSize& D)
#define KE_RECT_ADJUST_M(Name)            \
  TRect Name(TRect R, const TRect& M);   \
  void Name(TRect* R, const TRect& M)

// Left + DX, Top + DY, Right - DX, Bottom - DY.
KE_RECT_ADJUST_D(ShrinkRect);
KE_RECT_ADJUST_XY(ShrinkRect);
KE_RECT_ADJUST_PS(ShrinkRect);
KE_RECT_ADJUST_M(ShrinkRect);
KE_RECT_ADJUST_D(ShrinkRectH);
KE_RECT_ADJUST_D(ShrinkRectV);
KE_RECT_ADJUST_D(ShrinkRectTopLeft);
KE_RECT_ADJUST_PS(ShrinkRectTopLeft);
KE_RECT_ADJUST_D(ShrinkRectBottomLeft);
KE_RECT_ADJUST_PS(ShrinkRectBottomLeft);
KE_RECT_ADJUST_D(ShrinkRectTopRight);
KE_RECT_ADJUST_PS(ShrinkRectTopRight);
KE_RECT_ADJUST_D(ShrinkRectBottomRight);
KE_RECT_ADJUST_PS(ShrinkRectBottomRight);
// Left - DX, Top - DY, Right + DX, Bottom + DY.
KE_RECT_ADJUST_D(GrowRect);
KE_RECT_ADJUST_XY(GrowRect);
KE_RECT_ADJUST_PS(GrowRect);
KE_RECT_ADJUST_M(GrowRect);
KE_RECT_ADJUST_D(GrowRectH);
KE_RECT_ADJUST_D(GrowRectV);
KE_RECT_ADJUST_D(GrowRectLeft);
KE_RECT_ADJUST_D(GrowRectRight);
KE_RECT_ADJUST_D(GrowRectTop);
KE_RECT_ADJUST_D(GrowRectBottom);
KE_RECT_ADJUST_D(GrowRectTopLeft);
KE_RECT_ADJUST_PS(GrowRectTopLeft);
KE_RECT_ADJUST_D(GrowRectBottomLeft);
KE_RECT_ADJUST_PS(GrowRectBottomLeft);
KE_RECT_ADJUST_D(GrowRectTopRight);
KE_RECT_ADJUST_PS(GrowRectTopRight);
KE_RECT_ADJUST_D(GrowRectBottomRight);
KE_RECT_ADJUST_PS(GrowRectBottomRight);
// Left and Right + DX, Top and Bottom + DY.
KE_RECT_ADJUST_D(ShiftRect);
KE_RECT_ADJUST_XY(ShiftRect);
KE_RECT_ADJUST_PS(ShiftRect);
KE_RECT_ADJUST_D(ShiftRectH);
KE_RECT_ADJUST_D(ShiftRectV);
// Top-left corner to (X, Y), width and height kept.
KE_RECT_ADJUST_XY(MoveRectTo);
TRect MoveRectTo(TRect R, const TPoint& P);
void MoveRectTo(TRect* R, const TPoint& P);
// Right = Left + W; Left = Right - W; Bottom = Top + H; Top = Bottom - H.
KE_RECT_ADJUST_D(SetRectWidth);
KE_RECT_ADJUST_D(SetRectWidthFromRight);
KE_RECT_ADJUST_D(SetRectHeight);
KE_RECT_ADJUST_D(SetRectHeightFromBottom);

// --- Part and multiple of a rectangle toward an anchor ---
// Divide keeps 1/N of the width and height (N = 0 raises EDivByZero), multiply K times.

KE_RECT_ADJUST_D(DivideRectAtLeft);
KE_RECT_ADJUST_D(DivideRectAtRight);
KE_RECT_ADJUST_D(DivideRectAtTop);
KE_RECT_ADJUST_D(DivideRectAtBottom);
KE_RECT_ADJUST_D(DivideRectAtTopLeft);
KE_RECT_ADJUST_D(DivideRectAtTopRight);
KE_RECT_ADJUST_D(DivideRectAtBottomLeft);
KE_RECT_ADJUST_D(DivideRectAtBottomRight);
KE_RECT_ADJUST_D(MultiplyRectAtLeft);
KE_RECT_ADJUST_D(MultiplyRectAtRight);
KE_RECT_ADJUST_D(MultiplyRectAtTop);
KE_RECT_ADJUST_D(MultiplyRectAtBottom);
KE_RECT_ADJUST_D(MultiplyRectAtTopLeft);
KE_RECT_ADJUST_D(MultiplyRectAtTopRight);
KE_RECT_ADJUST_D(MultiplyRectAtBottomLeft);
KE_RECT_ADJUST_D(MultiplyRectAtBottomRight);

#undef KE_RECT_ADJUST_D
#undef KE_RECT_ADJUST_XY
#undef KE_RECT_ADJUST_PS
#undef KE_RECT_ADJUST_M

// Coordinates times the factor about the origin, rounded half to even.
TRect ScaleRectX(TRect R, double F);
TRect ScaleRectY(TRect R, double F);
TRect ScaleRect(TRect R, double F);
TRect ScaleRect(TRect R, double FX, double FY);
void ScaleRectX(TRect* R, double F);
void ScaleRectY(TRect* R, double F);
void ScaleRect(TRect* R, double F);
void ScaleRect(TRect* R, double FX, double FY);

// Turns the four fields like the sides of a box by Count quarter turns:
// each positive turn makes (Left, Top, Right, Bottom) the old (Bottom, Left, Top, Right).
TRect RotateRectSides(TRect R, int32_t Count);
void RotateRectSides(TRect* R, int32_t Count);

// --- Text form ---

// "[Left,Top,Right,Bottom]" in decimal, no blanks.
std::string RectToStr(const TRect& R);
// Reads the text form (brackets optional, blanks around fields allowed); every
// field that is missing or not an integer keeps the field of Default.
TRect StrToRect(std::string_view Text, const TRect& Default);
