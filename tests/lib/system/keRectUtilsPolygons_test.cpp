/*
 * Tests the polygon helpers of keRectUtils: building and comparing vertex lists, per-vertex
 * transforms, fitting, bounds and grid snapping. It also tests hit tests of points and rectangles
 * against polygons, ellipses, rounded rectangles and segments. Many helpers come in two forms: one
 * returns a new polygon and leaves its argument alone, the other changes a polygon in place
 * through a pointer. Point-in-polygon uses the even-odd rule, with points on left and top edges
 * counted inside. Several cases use the ends of the int32 range to show the arithmetic stays exact
 * there.
 */
#include "keRectUtils.h"

#include <gtest/gtest.h>

#include <climits>

#include "SysUtils.h"
#include "TestEnv.h"

namespace {

// A square with corners (0,0) and (10,10), shared by the fit and hit tests.
const TPolygon kSquare = PolygonFromPoints({Point(0, 0), Point(10, 0), Point(10, 10), Point(0, 10)});

// Formats a point as "(x,y)" for failure messages.
std::string Str(const TPoint& P) { return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")"; }

}  // namespace

// SamePolygon compares vertices one by one in order. The same points reversed, or fewer points,
// differ, while two empty polygons are the same.
TEST(Polygons, BuildCompareAndLeaveTheSourceAlone) {
  const TPoint Pts[] = {Point(1, 2), Point(3, 4)};
  const TPolygon P = PolygonFromPoints(Pts);
  EXPECT_EQ(2u, P.size());
  EXPECT_TRUE(SamePolygon(P, CopyPolygon(P)));
  EXPECT_TRUE(SamePolygon(TPolygon(), TPolygon()));
  EXPECT_FALSE(SamePolygon(P, PolygonFromPoints({Point(3, 4), Point(1, 2)})));
  EXPECT_FALSE(SamePolygon(P, PolygonFromPoints({Point(1, 2)})));

  // PolygonAddPoint returns a longer copy and P keeps two points. AppendPolygonPoint instead
  // extends R in place through its pointer.
  const TPolygon Q = PolygonAddPoint(P, Point(5, 6));
  EXPECT_EQ(2u, P.size());
  EXPECT_EQ(PolygonFromPoints({Point(1, 2), Point(3, 4), Point(5, 6)}), Q);
  TPolygon R = P;
  AppendPolygonPoint(&R, Point(7, 8));
  EXPECT_EQ(Point(7, 8), R.back());
  // Only exact vertices match: (4,3) swaps the coordinates of a vertex and fails, and an empty
  // polygon has none.
  EXPECT_TRUE(PolygonHasVertex(Point(3, 4), P));
  EXPECT_FALSE(PolygonHasVertex(Point(4, 3), P));
  EXPECT_FALSE(PolygonHasVertex(Point(0, 0), TPolygon()));
}

// Each transform applies the matching point operation to every vertex. A single offset moves both
// axes, the X and Y forms touch one axis only, and the Size form takes (dx, dy).
TEST(Polygons, TransformsChangeEveryVertexAsThePointOperation) {
  const TPolygon P = PolygonFromPoints({Point(-5, 7), Point(3, -2)});
  EXPECT_EQ(PolygonFromPoints({Point(-3, 9), Point(5, 0)}), OffsetPolygon(P, 2));
  EXPECT_EQ(PolygonFromPoints({Point(-4, 5), Point(4, -4)}), OffsetPolygon(P, 1, -2));
  EXPECT_EQ(PolygonFromPoints({Point(-4, 5), Point(4, -4)}), OffsetPolygon(P, Size(1, -2)));
  EXPECT_EQ(PolygonFromPoints({Point(-4, 7), Point(4, -2)}), OffsetPolygonX(P, 1));
  // Division truncates toward zero: -5 / 2 gives -2 and 7 / 2 gives 3.
  EXPECT_EQ(PolygonFromPoints({Point(-2, 3), Point(1, -1)}), DividePolygon(P, 2));
  EXPECT_EQ(PolygonFromPoints({Point(-2, 7), Point(1, -2)}), DividePolygonX(P, 2));
  EXPECT_EQ(PolygonFromPoints({Point(-5, 3), Point(3, -1)}), DividePolygonY(P, 2));
  EXPECT_EQ(PolygonFromPoints({Point(-15, 21), Point(9, -6)}), MultiplyPolygon(P, 3));
  EXPECT_EQ(PolygonFromPoints({Point(-5, 21), Point(3, -6)}), MultiplyPolygonY(P, 3));
  // The products are rounded half to even: -2.5 to -2, 3.5 to 4 and 1.5 to 2.
  EXPECT_EQ(PolygonFromPoints({Point(-2, 4), Point(2, -1)}), ScalePolygon(P, 0.5));  // -2.5, 3.5, 1.5, -1
  // Two factors scale X and Y separately: X doubles and Y stays.
  EXPECT_EQ(PolygonFromPoints({Point(-10, 7), Point(6, -2)}), ScalePolygon(P, 2.0, 1.0));
  // None of the value forms above changed P.
  EXPECT_EQ(PolygonFromPoints({Point(-5, 7), Point(3, -2)}), P);

  TPolygon Q = P;
  OffsetPolygon(&Q, Point(10, 10));
  EXPECT_EQ(PolygonFromPoints({Point(5, 17), Point(13, 8)}), Q);
  MultiplyPolygon(&Q, -1);
  EXPECT_EQ(PolygonFromPoints({Point(-5, -17), Point(-13, -8)}), Q);

  // A zero divisor raises before any vertex changes, even without vertices.
  EXPECT_EQ("Division by zero", testenv::MessageOf<EDivByZero>([&] { DividePolygon(&Q, 0); }));
  EXPECT_EQ(PolygonFromPoints({Point(-5, -17), Point(-13, -8)}), Q);
  TPolygon Empty;
  // The zero check comes first even for an empty polygon, so there is no quiet success when there
  // is nothing to divide.
  EXPECT_THROW(DividePolygon(&Empty, 0), EDivByZero);
  EXPECT_THROW((void)DividePolygonX(TPolygon(), 0), EDivByZero);
  EXPECT_THROW((void)DividePolygonY(P, 0), EDivByZero);
}

// One factor, the smaller of target width over polygon width and target height over polygon
// height, keeps the proportions. The 10×10 square into 5×20 gives min(0.5, 2) = 0.5. Only the
// target's extents matter, not its position.
TEST(Polygons, FitMeasureAndSnap) {
  const TPolygon Half = PolygonFromPoints({Point(0, 0), Point(5, 0), Point(5, 5), Point(0, 5)});
  EXPECT_EQ(Half, FitPolygon(kSquare, Rect(0, 0, 5, 20)));
  EXPECT_EQ(Half, FitPolygon(kSquare, Rect(30, 30, 25, 50)));  // target extents are absolute
  // Scaled about the origin, not about the bounds.
  EXPECT_EQ(PolygonFromPoints({Point(20, 20), Point(40, 30)}),
            FitPolygon(PolygonFromPoints({Point(10, 10), Point(20, 15)}), Rect(0, 0, 20, 100)));
  // Bounds of no width or height: unchanged.
  const TPolygon Line = PolygonFromPoints({Point(3, 0), Point(3, 9)});
  EXPECT_EQ(Line, FitPolygon(Line, Rect(0, 0, 5, 5)));
  TPolygon One = PolygonFromPoints({Point(3, 4)});
  FitPolygon(&One, Rect(0, 0, 100, 100));
  EXPECT_EQ(PolygonFromPoints({Point(3, 4)}), One);
  EXPECT_EQ(TPolygon(), FitPolygon(TPolygon(), Rect(0, 0, 5, 5)));

  // An empty polygon has EmptyRect as its bounds. A single point gives a rectangle with both
  // corners at that point. The other bounds are the least and greatest X and Y of the vertices.
  EXPECT_EQ(EmptyRect(), PolygonBounds(TPolygon()));
  EXPECT_EQ(Rect(3, 4, 3, 4), PolygonBounds(One));
  EXPECT_EQ(Rect(-5, -2, 3, 7), PolygonBounds(PolygonFromPoints({Point(-5, 7), Point(3, -2)})));
  EXPECT_EQ(10, PolygonWidth(kSquare));
  EXPECT_EQ(9, PolygonHeight(Line));
  EXPECT_EQ(0, PolygonWidth(TPolygon()));
  EXPECT_EQ(0, PolygonHeight(TPolygon()));

  // Snapping is done per vertex. Rounding is half to even: 25 gives 20 and 35 gives 40. Floor goes
  // toward minus infinity (-6 to -10) and ceil upward (-6 to 0). A step of 0 leaves every vertex
  // as it is.
  const TPolygon P = PolygonFromPoints({Point(25, -6), Point(14, 35)});
  EXPECT_EQ(PolygonFromPoints({Point(20, -10), Point(10, 40)}), RoundPolygonToStep(P, 10));
  EXPECT_EQ(PolygonFromPoints({Point(20, -10), Point(10, 30)}), FloorPolygonToStep(P, 10));
  EXPECT_EQ(PolygonFromPoints({Point(30, 0), Point(20, 40)}), CeilPolygonToStep(P, 10));
  EXPECT_EQ(P, CeilPolygonToStep(P, 0));
}

// Edges are half-open, like a rectangle's pixels. Points on the left or top edge are inside,
// points on the right or bottom edge outside, so corner (0,0) is in and (10,10) is out.
TEST(PolygonHits, PointInPolygonEvenOdd) {
  struct Case {
    TPoint Q;
    bool Inside;
  };
  const Case Square[] = {
      {Point(5, 5), true},  {Point(0, 5), true},   {Point(10, 5), false},  // left edge in, right out
      {Point(5, 0), true},  {Point(5, 10), false},                         // top edge in, bottom out
      {Point(0, 0), true},  {Point(10, 10), false}, {Point(-1, 5), false}, {Point(11, 5), false},
  };
  for (const Case& C : Square) EXPECT_EQ(C.Inside, PointInPolygon(C.Q, kSquare)) << Str(C.Q);

  // A bow tie crosses itself: each wing is inside, the gap between them outside.
  const TPolygon Bow = PolygonFromPoints({Point(0, 0), Point(10, 10), Point(10, 0), Point(0, 10)});
  EXPECT_TRUE(PointInPolygon(Point(1, 5), Bow));
  EXPECT_TRUE(PointInPolygon(Point(9, 5), Bow));
  EXPECT_FALSE(PointInPolygon(Point(5, 2), Bow));
  // A square with a square hole, drawn as one outline: even-odd leaves the hole out.
  const TPolygon Ring = PolygonFromPoints({Point(0, 0), Point(30, 0), Point(30, 30), Point(0, 30), Point(0, 0),
                                           Point(10, 10), Point(10, 20), Point(20, 20), Point(20, 10), Point(10, 10)});
  // A ray from (15,15) crosses both the inner and the outer outline, an even count, so the hole is
  // outside. A ray from (5,15) crosses only the outer one.
  EXPECT_TRUE(PointInPolygon(Point(5, 15), Ring));
  EXPECT_FALSE(PointInPolygon(Point(15, 15), Ring));

  // Fewer than three vertices enclose no area, so the result is false even for a point on the
  // vertex or on the segment.
  for (const TPolygon& Few : {TPolygon(), PolygonFromPoints({Point(5, 5)}),
                              PolygonFromPoints({Point(0, 0), Point(10, 10)})})
    EXPECT_FALSE(PointInPolygon(Point(5, 5), Few)) << Few.size();

  // Exact at the full coordinate range; a point on the left edge is inside.
  const TPolygon Huge = PolygonFromPoints({Point(INT32_MIN, INT32_MIN), Point(INT32_MAX, INT32_MIN + 1),
                                           Point(INT32_MAX, INT32_MAX)});
  // The points lie one or two units from the diagonal joining (INT32_MIN, INT32_MIN) and
  // (INT32_MAX, INT32_MAX). (MAX-1, MAX-3) is below it and inside, (MAX-3, MAX-1) is above it and
  // outside, and (MAX-2, MAX-2) is on it and counts as inside.
  EXPECT_TRUE(PointInPolygon(Point(INT32_MAX - 1, INT32_MAX - 3), Huge));
  EXPECT_FALSE(PointInPolygon(Point(INT32_MAX - 3, INT32_MAX - 1), Huge));
  EXPECT_TRUE(PointInPolygon(Point(INT32_MAX - 2, INT32_MAX - 2), Huge));
}

TEST(PolygonHits, EllipseAndRoundedRectangle) {
  const TRect R = Rect(0, 0, 10, 10);
  struct Case {
    TPoint Q;
    bool In;
  };
  // The ellipse fills R and its outline counts as inside. For (9,1), taken from the centre (5,5)
  // with radii 5: 16/25 + 16/25 = 1.28 > 1, so it is out. For (8,1): 9/25 + 16/25 = 1, exactly on
  // the outline, so it is in.
  for (const Case& C : {Case{Point(5, 0), true}, Case{Point(0, 0), false}, Case{Point(5, 5), true},
                        Case{Point(10, 5), true}, Case{Point(9, 1), false}, Case{Point(8, 1), true}})
    EXPECT_EQ(C.In, PointInEllipse(C.Q, R)) << Str(C.Q);
  // A zero width or height gives no ellipse, so even a point on its line is outside.
  EXPECT_FALSE(PointInEllipse(Point(0, 5), Rect(0, 0, 0, 10)));
  EXPECT_FALSE(PointInEllipse(Point(5, 0), Rect(0, 0, 10, 0)));

  const TRect Box = Rect(0, 0, 100, 100);
  // With RX = RY = 20, each corner arc has radius 10 and is centred 10 units in from its corner.
  // (3,3) against (10,10) gives 49 + 49 = 98, within 100, while (2,2) gives 128 and is cut off.
  // The bottom-right centre is (90,90), so (97,97) is in and (98,98) is out.
  const Case Round[] = {
      {Point(0, 0), false},   {Point(99, 0), false},  {Point(99, 99), false}, {Point(0, 99), false},
      {Point(1, 50), true},   {Point(50, 0), true},   {Point(10, 0), true},   // where the arc meets the edge
      {Point(3, 3), true},    {Point(2, 2), false},   {Point(97, 97), true},  {Point(98, 98), false},
      // Past the arc the edge is straight again; a corner test that reaches
      // RX along the edge would cut these off.
      {Point(18, 0), true},   {Point(0, 18), true},   {Point(82, 99), true},
      {Point(100, 50), false}, {Point(50, 100), false}, {Point(-1, 50), false},
  };
  for (const Case& C : Round) EXPECT_EQ(C.In, PointInRoundRect(C.Q, Box, 20, 20)) << Str(C.Q);
  // Zero radii give a plain rectangle: all four corner pixels are inside.
  for (TPoint Q : {Point(0, 0), Point(99, 99), Point(0, 99)}) EXPECT_TRUE(PointInRoundRect(Q, Box, 0, 0)) << Str(Q);
  // A reversed rectangle holds no point.
  EXPECT_FALSE(PointInRoundRect(Point(5, 5), Rect(10, 10, 0, 0), 0, 0));
  // Corner ellipses wider than tall.
  EXPECT_FALSE(PointInRoundRect(Point(5, 0), Box, 40, 4));
  EXPECT_TRUE(PointInRoundRect(Point(5, 2), Box, 40, 4));
}

TEST(PolygonHits, RectangleAgainstShapes) {
  const TRect R = Rect(0, 0, 10, 10);
  struct Case {
    const char* Name;
    TPolygon P;
    bool Hit;
  };
  // The cases cover the ways a rectangle and a polygon meet: a vertex inside R, R inside the
  // polygon, and edges crossing with neither. In "beside", the nearest edge lies on y = 20, clear
  // of R.
  const Case Polys[] = {
      {"vertex inside", PolygonFromPoints({Point(5, 5), Point(50, 5), Point(50, 50)}), true},
      {"around", PolygonFromPoints({Point(-5, -5), Point(20, -5), Point(20, 20), Point(-5, 20)}), true},
      // A long thin triangle across R: no vertex in R, no corner of R in it.
      {"across", PolygonFromPoints({Point(-5, 4), Point(15, 4), Point(15, 6)}), true},
      {"apart", PolygonFromPoints({Point(20, 20), Point(30, 20), Point(30, 30)}), false},
      {"beside", PolygonFromPoints({Point(-5, 20), Point(15, 20), Point(15, 30)}), false},
      {"empty", TPolygon(), false},
  };
  for (const Case& C : Polys) EXPECT_EQ(C.Hit, RectIntersectsPolygon(R, C.P)) << C.Name;

  const TRect E = Rect(0, 0, 10, 10);
  struct RectCase {
    const char* Name;
    TRect A;
    bool Hit;
  };
  // "in the cut corner" overlaps the ellipse's bounding box but only in the corner outside the
  // curve. "touching the top" ends at y = 0, exactly the ellipse's top, so nothing is shared.
  const RectCase Ellipses[] = {
      {"corner inside", Rect(4, 4, 20, 20), true},
      {"in the cut corner", Rect(-5, -5, 1, 1), false},
      {"band across the middle", Rect(-100, 4, 100, 6), true},  // no corner of the common part lies inside
      {"apart", Rect(20, 20, 30, 30), false},
      {"touching the top", Rect(4, -5, 6, 0), false},  // common part empty
  };
  for (const RectCase& C : Ellipses) EXPECT_EQ(C.Hit, RectIntersectsEllipse(C.A, E)) << C.Name;
  // An ellipse of zero width cannot be hit.
  EXPECT_FALSE(RectIntersectsEllipse(Rect(-5, -5, 5, 5), Rect(0, 0, 0, 10)));

  const TRect B = Rect(0, 0, 100, 100);
  // The arcs are the same as above, radius 10 centred at (10,10) and so on. "reaching the top-left
  // arc" covers (3,3), inside the arc, while "in the top-left cut" stops short of it. "touching"
  // starts at x = 100, the box's right edge, so it shares nothing.
  const RectCase Rounds[] = {
      {"overlapping the middle", Rect(40, 40, 60, 60), true},
      {"in the top-left cut", Rect(-10, -10, 2, 2), false},
      {"reaching the top-left arc", Rect(-10, -10, 4, 4), true},
      {"in the bottom-right cut", Rect(98, 98, 110, 110), false},
      {"in the top-right cut", Rect(98, -10, 110, 2), false},
      {"in the bottom-left cut", Rect(-10, 98, 2, 110), false},
      {"past the arc along the top", Rect(15, -10, 19, 1), true},
      {"not normalised", Rect(2, 2, -10, -10), false},
      {"apart", Rect(200, 200, 300, 300), false},
      {"touching", Rect(100, 0, 110, 50), false},
  };
  for (const RectCase& C : Rounds) EXPECT_EQ(C.Hit, RectIntersectsRoundRect(C.A, B, 20, 20)) << C.Name;
  // Without radii the corner is square, and the same small rectangle now hits.
  EXPECT_TRUE(RectIntersectsRoundRect(Rect(-10, -10, 2, 2), B, 0, 0));
}

TEST(PolygonHits, Segments) {
  struct Case {
    const char* Name;
    TPoint A1, A2, B1, B2;
    bool Meet;
    TPoint Q;
  };
  // SegmentsIntersect treats both segments as closed, with their ends included, and writes one
  // shared point into Q. On a miss Q becomes (0,0). The loop presets Q to (99,99), so a write can
  // be seen. A zero-length segment acts as a single point.
  const Case Cases[] = {
      {"cross", Point(0, 0), Point(10, 10), Point(0, 10), Point(10, 0), true, Point(5, 5)},
      {"shared end", Point(0, 0), Point(10, 0), Point(10, 0), Point(10, 10), true, Point(10, 0)},
      {"touching inside", Point(0, 0), Point(10, 0), Point(5, 0), Point(5, 7), true, Point(5, 0)},
      {"apart", Point(0, 0), Point(10, 0), Point(0, 1), Point(10, 5), false, Point(0, 0)},
      {"short of", Point(0, 0), Point(4, 4), Point(0, 10), Point(10, 0), false, Point(0, 0)},
      {"parallel", Point(0, 0), Point(10, 0), Point(0, 1), Point(10, 1), false, Point(0, 0)},
      // Q rounded half to even: the crossing at x = 2.5 gives 2.
      {"rounded", Point(0, 0), Point(5, 1), Point(0, 1), Point(5, 0), true, Point(2, 0)},
      // Segments on one line meet where their spans overlap, first at the
      // shared point nearest A1.
      {"collinear overlap", Point(0, 0), Point(10, 0), Point(5, 0), Point(20, 0), true, Point(5, 0)},
      {"collinear reversed", Point(10, 0), Point(0, 0), Point(5, 0), Point(20, 0), true, Point(10, 0)},
      {"collinear inside", Point(0, 0), Point(10, 10), Point(-5, -5), Point(20, 20), true, Point(0, 0)},
      {"collinear apart", Point(0, 0), Point(4, 0), Point(5, 0), Point(20, 0), false, Point(0, 0)},
      {"collinear touching", Point(0, 0), Point(5, 5), Point(5, 5), Point(9, 9), true, Point(5, 5)},
      {"point on segment", Point(3, 3), Point(3, 3), Point(0, 0), Point(6, 6), true, Point(3, 3)},
      {"point off segment", Point(3, 4), Point(3, 4), Point(0, 0), Point(6, 6), false, Point(0, 0)},
      {"segment through point", Point(0, 0), Point(6, 6), Point(3, 3), Point(3, 3), true, Point(3, 3)},
      {"same points", Point(3, 3), Point(3, 3), Point(3, 3), Point(3, 3), true, Point(3, 3)},
      {"full range", Point(INT32_MIN, INT32_MIN), Point(INT32_MAX, INT32_MAX), Point(INT32_MIN, INT32_MAX),
       Point(INT32_MAX, INT32_MIN), true, Point(0, 0)},
  };
  for (const Case& C : Cases) {
    TPoint Q = Point(99, 99);
    EXPECT_EQ(C.Meet, SegmentsIntersect(Q, C.A1, C.A2, C.B1, C.B2)) << C.Name;
    EXPECT_EQ(C.Q, Q) << C.Name << " " << Str(Q);
  }

  const TRect R = Rect(0, 0, 10, 10);
  struct RectCase {
    const char* Name;
    TPoint A1, A2;
    TRect R;
    bool Meet;
  };
  // Here the rectangle's edges count as part of it: touching x = 10 is a hit. Flat and thin
  // rectangles still act as segments. The all-zero rectangle is not hit, even by a segment passing
  // through (0,0).
  const RectCase Rects[] = {
      {"across", Point(-5, 5), Point(15, 5), R, true},
      {"end inside", Point(5, 5), Point(50, 50), R, true},
      {"apart", Point(-5, -5), Point(-5, 20), R, false},
      {"touching the right edge", Point(10, 5), Point(20, 5), R, true},
      {"flat rectangle", Point(5, -5), Point(5, 5), Rect(0, 0, 10, 0), true},
      {"thin rectangle", Point(-5, 5), Point(5, 5), Rect(0, 0, 0, 10), true},
      {"point rectangle", Point(-5, -5), Point(5, 5), Rect(0, 0, 0, 0), false},
      {"along a flat rectangle", Point(-5, 0), Point(15, 0), Rect(0, 0, 10, 0), true},
  };
  for (const RectCase& C : Rects) EXPECT_EQ(C.Meet, SegmentIntersectsRect(C.A1, C.A2, C.R)) << C.Name;
}
