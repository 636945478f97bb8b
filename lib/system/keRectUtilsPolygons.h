// keRectUtilsPolygons: polygons (building, copying, transforming, measuring,
// snapping), the point-in-polygon test, and hit tests of ellipses, rounded
// rectangles and segments against points, rectangles and each other.
//
// A polygon is closed: its last vertex joins the first. The operations that
// return a polygon return a new one and leave their source as it is; the
// in-place forms take the polygon by pointer. Curved shapes are given by
// their bounding rectangles: the ellipse of R is the one inscribed in R, and
// a rounded rectangle R with corner ellipse RX by RY has at each corner the
// arc of the ellipse of the RX by RY rectangle placed in that corner.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "Types.h"

using TPolygon = std::vector<TPoint>;

// --- Building and comparing ---

[[nodiscard]] TPolygon PolygonFromPoints(std::span<const TPoint> Points);
[[nodiscard]] TPolygon PolygonFromPoints(std::initializer_list<TPoint> Points);
[[nodiscard]] TPolygon CopyPolygon(const TPolygon& P);
// The same vertices in the same order (two empty polygons are the same).
[[nodiscard]] bool SamePolygon(const TPolygon& A, const TPolygon& B);
// P's vertices followed by Q.
[[nodiscard]] TPolygon PolygonAddPoint(const TPolygon& P, const TPoint& Q);
void AppendPolygonPoint(TPolygon* P, const TPoint& Q);
[[nodiscard]] bool PolygonHasVertex(const TPoint& Q, const TPolygon& P);

// --- Transforms: every vertex as the point operation of the same name changes it ---

#define KE_POLYGON_OP(Name, Params)         \
  [[nodiscard]] TPolygon Name(TPolygon P, Params); \
  void Name(TPolygon* P, Params)
#define KE_POLYGON_COMMA ,

KE_POLYGON_OP(OffsetPolygon, int32_t D);
KE_POLYGON_OP(OffsetPolygon, int32_t DX KE_POLYGON_COMMA int32_t DY);
KE_POLYGON_OP(OffsetPolygon, const TPoint& D);
KE_POLYGON_OP(OffsetPolygon, const TSize& D);
KE_POLYGON_OP(OffsetPolygonX, int32_t D);
KE_POLYGON_OP(OffsetPolygonY, int32_t D);
// Div truncating toward zero; N = 0 raises EDivByZero and changes nothing.
KE_POLYGON_OP(DividePolygon, int32_t N);
[[nodiscard]] TPolygon DividePolygonX(TPolygon P, int32_t N);
[[nodiscard]] TPolygon DividePolygonY(TPolygon P, int32_t N);
KE_POLYGON_OP(MultiplyPolygon, int32_t N);
[[nodiscard]] TPolygon MultiplyPolygonX(TPolygon P, int32_t N);
[[nodiscard]] TPolygon MultiplyPolygonY(TPolygon P, int32_t N);
// Coordinates times the factor, rounded half to even.
KE_POLYGON_OP(ScalePolygon, double F);
KE_POLYGON_OP(ScalePolygon, double FX KE_POLYGON_COMMA double FY);
// Scaled about the origin by the largest factor that keeps the size of its
// bounds within Target's; a polygon whose bounds have no width or no height
// stays as it is.
KE_POLYGON_OP(FitPolygon, const TRect& Target);

#undef KE_POLYGON_OP
#undef KE_POLYGON_COMMA

// Every vertex snapped as RoundPointToStep, FloorPointToStep and CeilPointToStep do.
[[nodiscard]] TPolygon RoundPolygonToStep(const TPolygon& P, int32_t Step);
[[nodiscard]] TPolygon FloorPolygonToStep(const TPolygon& P, int32_t Step);
[[nodiscard]] TPolygon CeilPolygonToStep(const TPolygon& P, int32_t Step);

// --- Measures ---

// Smallest X and Y, largest X and Y of the vertices (which lie on the
// edges); all zero for an empty polygon.
[[nodiscard]] TRect PolygonBounds(const TPolygon& P);
// Largest minus smallest X (Y); 0 for an empty polygon.
[[nodiscard]] int32_t PolygonWidth(const TPolygon& P);
[[nodiscard]] int32_t PolygonHeight(const TPolygon& P);

// --- Hit tests ---

// Even-odd rule, in exact integer arithmetic: a point on a left or top edge
// is inside, one on a right or bottom edge outside. Polygons of fewer than
// three vertices contain nothing.
[[nodiscard]] bool PointInPolygon(const TPoint& Q, const TPolygon& P);
// Inside or on the ellipse of R; False when it has a semi-axis of 0.
[[nodiscard]] bool PointInEllipse(const TPoint& Q, const TRect& R);
// Inside the half-open rectangle R and not in one of its cut-off corners.
[[nodiscard]] bool PointInRoundRect(const TPoint& Q, const TRect& R, int32_t RX, int32_t RY);
// A vertex of P lies in R, a corner of R lies in P, or an edge of P meets R.
[[nodiscard]] bool RectIntersectsPolygon(const TRect& R, const TPolygon& P);
// R shares a point with the ellipse of E.
[[nodiscard]] bool RectIntersectsEllipse(const TRect& R, const TRect& E);
// A shares a point with the rounded rectangle B (both normalised first).
[[nodiscard]] bool RectIntersectsRoundRect(const TRect& A, const TRect& B, int32_t RX, int32_t RY);
// The segments A1-A2 and B1-B2 share a point (end points included); Q is the
// point where they meet (for segments on one line, the shared point nearest
// A1), else (0, 0).
bool SegmentsIntersect(TPoint& Q, const TPoint& A1, const TPoint& A2, const TPoint& B1, const TPoint& B2);
// The segment meets R: an end in R (PointInRect), or it meets one of R's
// edges; False for R whose corners coincide.
[[nodiscard]] bool SegmentIntersectsRect(const TPoint& A1, const TPoint& A2, const TRect& R);
