// keRectUtilsRelations: how two rectangles, or a point and a rectangle, stand
// to each other (order, equality, containment, overlap, gaps); rectangles
// made from two others; fitting, centring and moving one rectangle in
// another; distances between points; snapping to a grid step.
//
// Rectangles are taken as they are (Right and Bottom may lie left of or
// above Left and Top) unless a name says Normalized or a comment says that
// both are normalised first. In-place forms take the record by pointer.
#pragma once

#include <cstdint>

#include "Types.h"

// --- Equality and order ---

[[nodiscard]] bool SameRect(const TRect& A, const TRect& B);
// SameRect of both normalised.
[[nodiscard]] bool SameRectNormalized(const TRect& A, const TRect& B);
// Reading order (top to bottom, then left to right): -1 when A ends at or
// above B's top, or ends at or left of B's left edge without reaching below
// B; 1 in the mirrored cases (A starts at or below B's bottom, or at or right
// of B's right edge without starting above B); else 0.
[[nodiscard]] int32_t CompareRectPositions(const TRect& A, const TRect& B);
[[nodiscard]] int32_t CompareRectPositionsNormalized(const TRect& A, const TRect& B);
// Reading order of a point and a rectangle: -1 above R or left of it and not
// below; 1 below R or right of it and not above; 0 inside (edges included).
[[nodiscard]] int32_t ComparePointToRect(const TPoint& P, const TRect& R);
[[nodiscard]] int32_t ComparePointToRectNormalized(const TPoint& P, const TRect& R);
// Difference of the absolute heights, else of the absolute widths.
[[nodiscard]] int32_t CompareRectSizes(const TRect& A, const TRect& B);

// --- Containment and overlap ---

// Left <= X < Right and Top <= Y < Bottom: the right and bottom edges lie outside.
[[nodiscard]] bool PointInRect(const TPoint& P, const TRect& R);
// P is one of R's four corners.
[[nodiscard]] bool PointIsRectCorner(const TPoint& P, const TRect& R);
// The normalised rectangles share an area (touching edges do not).
[[nodiscard]] bool RectsOverlap(const TRect& A, const TRect& B);
// Normalised A lies inside normalised B, edges may coincide.
[[nodiscard]] bool RectWithinRect(const TRect& A, const TRect& B);
// Not RectsOverlap.
[[nodiscard]] bool RectsApart(const TRect& A, const TRect& B);

// --- Derived rectangles and points ---

// Dest = the common part (larger Left and Top, smaller Right and Bottom);
// when it is empty Dest is all zero and the result False.
bool IntersectRects(TRect& Dest, const TRect& A, const TRect& B);
// Smaller Left and Top, larger Right and Bottom; IncludeRect in place.
[[nodiscard]] TRect UnionBounds(const TRect& A, const TRect& B);
void IncludeRect(TRect* A, const TRect& B);
// R grown to hold the point (both edges inclusive).
[[nodiscard]] TRect IncludePoint(TRect R, const TPoint& P);
[[nodiscard]] TRect IncludePoint(TRect R, int32_t X, int32_t Y);
void IncludePoint(TRect* R, const TPoint& P);
void IncludePoint(TRect* R, int32_t X, int32_t Y);
// Larger Left and Top, smaller Right and Bottom, with no emptiness check.
[[nodiscard]] TRect ClipBounds(TRect A, const TRect& B);
void ClipBounds(TRect* A, const TRect& B);
// The share of A's area that B covers: the area of the common part over
// the area of A, in 64-bit arithmetic; 0 when they do not overlap or A has
// no area.
[[nodiscard]] double OverlapRatio(const TRect& A, const TRect& B);
// The horizontal (vertical) distance between the rectangles; 0 when their
// spans overlap or touch.
[[nodiscard]] int32_t RectGapX(const TRect& A, const TRect& B);
[[nodiscard]] int32_t RectGapY(const TRect& A, const TRect& B);
[[nodiscard]] TPoint RectGap(const TRect& A, const TRect& B);
// Moves P onto R's nearest edge when it lies outside (edges inclusive).
void ClampPointToRect(TPoint* P, const TRect& R);
// Shifts R, keeping its size, so that it lies inside Bounds: first left and
// up past the right and bottom edges, then right and down past the left and
// top edges, so that one larger than Bounds ends at their left and top
// edges. Bounds of no height leave R as it is.
void MoveRectInside(TRect* R, const TRect& Bounds);
// R with its absolute size, moved so that its centre is Outer's centre.
[[nodiscard]] TRect CenterRectIn(const TRect& Outer, const TRect& R);
void CenterRectIn(const TRect& Outer, TRect* R);
// R scaled about the origin by the largest factor that keeps its size
// within Target's (rounded half to even); R of no width or no height stays
// as it is.
[[nodiscard]] TRect FitRect(TRect R, const TRect& Target);
void FitRect(TRect* R, const TRect& Target);

// --- Distances (differences in 64 bits) ---

[[nodiscard]] double PointDistance(const TPoint& A, const TPoint& B);
// The larger of the absolute X and Y differences.
[[nodiscard]] int64_t PointDistanceMax(const TPoint& A, const TPoint& B);

// --- Grid snapping (Step <= 0 leaves every value as it is) ---
// A multiple of Step beyond the 32-bit range is replaced by the nearest one
// within it.

// The nearest multiple of Step, halves to the even multiple.
[[nodiscard]] int32_t RoundToStep(int32_t V, int32_t Step);
// The next multiple toward minus infinity (V itself when it is one).
[[nodiscard]] int32_t FloorToStep(int32_t V, int32_t Step);
// The next multiple toward plus infinity (V itself when it is one).
[[nodiscard]] int32_t CeilToStep(int32_t V, int32_t Step);
[[nodiscard]] TPoint RoundPointToStep(const TPoint& P, int32_t Step);
[[nodiscard]] TPoint FloorPointToStep(const TPoint& P, int32_t Step);
[[nodiscard]] TPoint CeilPointToStep(const TPoint& P, int32_t Step);
[[nodiscard]] TRect RoundRectToStep(const TRect& R, int32_t Step);
// The largest grid rectangle inside R: Left and Top up, Right and Bottom down.
[[nodiscard]] TRect SnapRectInside(const TRect& R, int32_t Step);
// The smallest grid rectangle around R: Left and Top down, Right and Bottom up.
[[nodiscard]] TRect SnapRectOutside(const TRect& R, int32_t Step);

// Grid cells of N units: every coordinate div N (truncating toward zero;
// N = 0 raises EDivByZero), and back again times N.
[[nodiscard]] TPoint PointToGrid(const TPoint& P, int32_t N);
[[nodiscard]] TRect RectToGrid(const TRect& R, int32_t N);
[[nodiscard]] TPoint PointFromGrid(const TPoint& P, int32_t N);
[[nodiscard]] TRect RectFromGrid(const TRect& R, int32_t N);
