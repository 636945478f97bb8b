/*
 * Tests the rectangle relations and grid arithmetic of keRectUtils. This covers reading-order
 * comparison of rectangles and points, containment and overlap with half-open edges, intersection,
 * union and overlap ratio, gaps, clamping, moving, centring, fitting, distances, and snapping
 * values to a step. Several functions have a Normalized twin that orders reversed corners first.
 * The plain forms take a reversed rectangle as given, which often leaves it empty. Cases at the
 * ends of the int32 range show that sums, differences and products there give exact results
 * without overflow.
 */
#include "keRectUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "SysUtils.h"

// The order is reading order. A rectangle ending at or above B's top comes first (-1), and one
// starting at or below B's bottom comes after (1). Otherwise left of B gives -1 and right of B
// gives 1, but only while A stays within B's rows, as the 0 for (0,5,10,15) against (10,0,20,10)
// shows.
TEST(RectRelations, OrderAndEquality) {
  struct Case {
    TRect A, B;
    int32_t Order;
  };
  const Case Cases[] = {
      {Rect(0, 0, 10, 10), Rect(0, 10, 10, 20), -1},   // ends at B's top
      {Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), 0},
      {Rect(20, 0, 30, 10), Rect(0, 0, 10, 10), 1},    // right of B, not above
      {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), -1},   // left of B, not below
      {Rect(0, 5, 10, 15), Rect(10, 0, 20, 10), 0},    // left of B but reaching below it
      {Rect(0, 10, 10, 20), Rect(0, 0, 10, 10), 1},    // starts at B's bottom
      {Rect(5, 5, 6, 6), Rect(0, 0, 10, 10), 0},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Order, CompareRectPositions(C.A, C.B)) << RectToStr(C.A) << RectToStr(C.B);
    // The Normalized form gives the same order after the corners are swapped.
    EXPECT_EQ(C.Order, CompareRectPositionsNormalized(SwapRectLeftRight(C.A), SwapRectTopBottom(C.B)));
  }
  // The plain form takes (10,10,0,0) as given, so it does not equal the same rectangle written the
  // right way round.
  EXPECT_NE(0, CompareRectPositions(Rect(10, 10, 0, 0), Rect(0, 0, 10, 10)));
  EXPECT_TRUE(SameRect(Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)));
  EXPECT_FALSE(SameRect(Rect(3, 4, 1, 2), Rect(1, 2, 3, 4)));
  EXPECT_TRUE(SameRectNormalized(Rect(3, 4, 1, 2), Rect(1, 2, 3, 4)));
  // Heights are compared first: 4 against 5 gives -1. With equal heights the result is the width
  // difference, 9 - 1 = 8, where the reversed rectangle's width counts as 9.
  EXPECT_EQ(-1, CompareRectSizes(Rect(0, 0, 9, 4), Rect(0, 0, 1, 5)));   // heights first
  EXPECT_EQ(8, CompareRectSizes(Rect(9, 0, 0, 5), Rect(0, 0, 1, 5)));    // then widths

  const TRect R = Rect(0, 0, 10, 10);
  struct PointCase {
    TPoint P;
    int32_t Order;
  };
  // Rows decide first: (-1,10) still lies within rows 0 to 10 and counts as left (-1), while
  // (-1,11) is below (1). Within the rows, left gives -1 and right gives 1, and (11,-1) above the
  // top gives -1. Both corners (0,0) and (10,10) give 0, so here the edges count as inside.
  const PointCase Points[] = {
      {Point(5, -1), -1}, {Point(-1, 5), -1}, {Point(-1, 10), -1}, {Point(-1, 11), 1}, {Point(5, 11), 1},
      {Point(11, 5), 1},  {Point(11, 0), 1},  {Point(11, -1), -1}, {Point(0, 0), 0},   {Point(10, 10), 0},
  };
  for (const PointCase& C : Points) {
    EXPECT_EQ(C.Order, ComparePointToRect(C.P, R)) << C.P.X << "," << C.P.Y;
    EXPECT_EQ(C.Order, ComparePointToRectNormalized(C.P, Rect(10, 10, 0, 0))) << C.P.X << "," << C.P.Y;
  }
}

TEST(RectRelations, ContainmentAndOverlap) {
  const TRect R = Rect(0, 0, 10, 10);
  // Containment is half-open: left and top edges are in, right and bottom edges are out, and a
  // reversed rectangle contains nothing. Corners are taken from the stored coordinates, so (10,10)
  // counts as a corner.
  EXPECT_TRUE(PointInRect(Point(0, 0), R));
  EXPECT_TRUE(PointInRect(Point(9, 9), R));
  EXPECT_FALSE(PointInRect(Point(10, 5), R));
  EXPECT_FALSE(PointInRect(Point(5, 10), R));
  EXPECT_FALSE(PointInRect(Point(5, 5), Rect(10, 10, 0, 0)));
  for (TPoint C : {Point(0, 0), Point(10, 10), Point(10, 0), Point(0, 10)}) EXPECT_TRUE(PointIsRectCorner(C, R));
  EXPECT_FALSE(PointIsRectCorner(Point(0, 5), R));

  struct Case {
    TRect A, B;
    bool Overlap, Within;
  };
  // Overlap orders the corners of both rectangles first and needs a shared area, so touching edges
  // do not overlap. RectWithinRect(A, B) asks whether A lies in B, with B's corners ordered first,
  // as the fourth case shows. Overlap is symmetric, and RectsApart is its negation in every case
  // here.
  const Case Cases[] = {
      {R, Rect(10, 0, 20, 10), false, false},  // touching edges
      {R, R, true, true},
      {Rect(10, 10, 0, 0), Rect(5, 5, 6, 6), true, false},
      {Rect(5, 5, 6, 6), Rect(10, 10, 0, 0), true, true},
      {Rect(0, 0, 10, 10), Rect(-1, -1, 10, 10), true, true},
      {Rect(-5, 2, 15, 3), R, true, false},
      {Rect(20, 20, 30, 30), R, false, false},
  };
  for (const Case& C : Cases) {
    const std::string Name = RectToStr(C.A) + RectToStr(C.B);
    EXPECT_EQ(C.Overlap, RectsOverlap(C.A, C.B)) << Name;
    EXPECT_EQ(C.Overlap, RectsOverlap(C.B, C.A)) << Name;
    EXPECT_EQ(!C.Overlap, RectsApart(C.A, C.B)) << Name;
    EXPECT_EQ(C.Within, RectWithinRect(C.A, C.B)) << Name;
  }
}

TEST(RectRelations, IntersectionUnionClipAndRatio) {
  // IntersectRects writes the common part into D and returns whether it is non-empty. On a miss D
  // becomes EmptyRect, replacing its old (1,1,1,1). Reversed inputs give false.
  TRect D = Rect(1, 1, 1, 1);
  EXPECT_FALSE(IntersectRects(D, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
  EXPECT_EQ(EmptyRect(), D);
  EXPECT_TRUE(IntersectRects(D, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
  EXPECT_EQ(Rect(5, 5, 10, 10), D);
  EXPECT_FALSE(IntersectRects(D, Rect(10, 10, 0, 0), Rect(0, 0, 10, 10)));  // not normalised

  // The union takes the least left and top and the greatest right and bottom: (-1, 0, 10, 12).
  EXPECT_EQ(Rect(-1, 0, 10, 12), UnionBounds(Rect(0, 0, 10, 10), Rect(-1, 5, 3, 12)));
  TRect U = Rect(0, 0, 10, 10);
  IncludeRect(&U, Rect(20, 20, 30, 30));
  EXPECT_EQ(Rect(0, 0, 30, 30), U);
  // The rectangle grows just enough to put the point on its edge. (10,-5) moves the top to -5, and
  // the right stays 10 because x already equals it.
  EXPECT_EQ(Rect(0, -5, 10, 10), IncludePoint(Rect(0, 0, 10, 10), Point(10, -5)));
  IncludePoint(&U, 40, 1);
  EXPECT_EQ(Rect(0, 0, 40, 30), U);
  // Clip bounds make no emptiness check.
  EXPECT_EQ(Rect(10, 0, 5, 10), ClipBounds(Rect(0, 0, 5, 10), Rect(10, 0, 20, 10)));

  // The ratio is the common area over A's area. (5,5,10,10) covers 25 of A's 100, giving 0.25. A
  // rectangle lying wholly inside B gives 1.
  EXPECT_DOUBLE_EQ(0.25, OverlapRatio(Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
  EXPECT_DOUBLE_EQ(1.0, OverlapRatio(Rect(2, 2, 4, 4), Rect(0, 0, 10, 10)));
  EXPECT_EQ(0.0, OverlapRatio(Rect(0, 0, 5, 5), Rect(10, 10, 20, 20)));  // apart: no area, not 1
  EXPECT_EQ(0.0, OverlapRatio(Rect(0, 0, 0, 5), Rect(0, 0, 10, 10)));   // A without area
  // Areas beyond the 32-bit range.
  EXPECT_DOUBLE_EQ(0.5, OverlapRatio(Rect(0, 0, 100000, 100000), Rect(50000, 0, 200000, 100000)));

  // The gap is the distance between the nearer edges, the same in either order, and 0 when the
  // rectangles overlap or touch.
  EXPECT_EQ(5, RectGapX(Rect(0, 0, 10, 10), Rect(15, 0, 20, 10)));
  EXPECT_EQ(5, RectGapX(Rect(15, 0, 20, 10), Rect(0, 0, 10, 10)));
  EXPECT_EQ(0, RectGapX(Rect(0, 0, 10, 10), Rect(5, 0, 20, 10)));
  EXPECT_EQ(0, RectGapX(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
  // Both axes are combined into a point: 15 - 10 = 5 and 13 - 10 = 3.
  EXPECT_EQ(Point(5, 3), RectGap(Rect(0, 0, 10, 10), Rect(15, 13, 20, 20)));
  EXPECT_EQ(3, RectGapY(Rect(15, 13, 20, 20), Rect(0, 0, 10, 10)));
}

TEST(RectRelations, ClampMoveCentreAndFit) {
  const TRect R = Rect(0, 0, 100, 100);
  struct Clamp {
    TPoint In, Out;
  };
  // The point moves to the nearest position in R with all edges included: (150,150) becomes
  // (100,100), not (99,99).
  for (const Clamp& C : {Clamp{Point(-5, 50), Point(0, 50)}, Clamp{Point(150, 150), Point(100, 100)},
                         Clamp{Point(100, 0), Point(100, 0)}, Clamp{Point(50, -1), Point(50, 0)}}) {
    TPoint P = C.In;
    ClampPointToRect(&P, R);
    EXPECT_EQ(C.Out, P) << C.In.X << "," << C.In.Y;
  }

  struct Move {
    TRect In, Bounds, Out;
  };
  // The rectangle is shifted, never resized. (90,90,110,110) moves back by 10. One wider than the
  // bounds is aligned to the left edge. Bounds with no height leave it alone.
  const Move Moves[] = {
      {Rect(90, 90, 110, 110), R, Rect(80, 80, 100, 100)},
      {Rect(-10, 0, 200, 10), R, Rect(0, 0, 210, 10)},  // larger: aligned left
      {Rect(-10, -20, 0, 0), R, Rect(0, 0, 10, 20)},
      {Rect(10, 10, 20, 20), R, Rect(10, 10, 20, 20)},
      {Rect(90, 90, 110, 110), Rect(0, 0, 100, 0), Rect(90, 90, 110, 110)},  // bounds of no height
  };
  for (const Move& M : Moves) {
    TRect Q = M.In;
    MoveRectInside(&Q, M.Bounds);
    EXPECT_EQ(M.Out, Q) << RectToStr(M.In);
  }

  // (11 - 4) / 2 gives 3 in integer division, so the 4×4 rectangle lands at (3,3,7,7). A reversed
  // inner rectangle is normalised first.
  EXPECT_EQ(Rect(3, 3, 7, 7), CenterRectIn(Rect(0, 0, 11, 11), Rect(0, 0, 4, 4)));
  EXPECT_EQ(Rect(3, 3, 7, 7), CenterRectIn(Rect(0, 0, 11, 11), Rect(4, 4, 0, 0)));  // normalised
  TRect C = Rect(0, 0, 2, 2);
  CenterRectIn(Rect(INT32_MAX - 10, 0, INT32_MAX, 10), &C);  // sums in 64 bits
  // The left becomes INT32_MAX - 10 + (10 - 2) / 2 = INT32_MAX - 6.
  EXPECT_EQ(Rect(INT32_MAX - 6, 4, INT32_MAX - 4, 6), C);

  // The factor is min(5/10, 5/20) = 0.25, so the height 20 becomes 5.
  EXPECT_EQ(Rect(0, 0, 2, 5), FitRect(Rect(0, 0, 10, 20), Rect(0, 0, 5, 5)));   // 0.25; 2.5 to 2
  // The factor is min(20/10, 100/5) = 2, and every corner is doubled about the origin.
  EXPECT_EQ(Rect(10, 10, 30, 20), FitRect(Rect(5, 5, 15, 10), Rect(0, 0, 20, 100)));  // about the origin
  EXPECT_EQ(Rect(0, 0, 0, 20), FitRect(Rect(0, 0, 0, 20), Rect(0, 0, 5, 5)));   // no width: unchanged
  TRect F = Rect(3, 3, 10, 3);
  FitRect(&F, Rect(0, 0, 0, 0));
  EXPECT_EQ(Rect(3, 3, 10, 3), F);
  // A target with no width gives factor 0, which collapses every corner to the origin.
  EXPECT_EQ(Rect(0, 0, 0, 0), FitRect(Rect(1, 1, 3, 3), Rect(0, 0, 0, 7)));   // no room: factor 0
}

TEST(RectRelations, Distances) {
  // The plain distance is Euclidean, 5 for (3,4). The Max form is the larger absolute coordinate
  // difference, max(3, 4) = 4, in either order.
  EXPECT_EQ(5.0, PointDistance(Point(0, 0), Point(3, 4)));
  EXPECT_EQ(4, PointDistanceMax(Point(0, 0), Point(3, 4)));
  EXPECT_EQ(4, PointDistanceMax(Point(3, 4), Point(0, 0)));
  // Differences and squares beyond the 32- and 64-bit ranges.
  const TPoint Lo = Point(INT32_MIN, INT32_MIN), Hi = Point(INT32_MAX, INT32_MAX);
  // INT32_MAX - INT32_MIN = 4294967295 needs 33 bits. The Euclidean distance is that difference
  // times √2.
  EXPECT_EQ(4294967295LL, PointDistanceMax(Lo, Hi));
  EXPECT_DOUBLE_EQ(4294967295.0 * std::sqrt(2.0), PointDistance(Lo, Hi));
}

TEST(RectRelations, GridSnapping) {
  struct Case {
    int32_t V, Step, Round, Floor, Ceil;
  };
  // Rounding is half to even in units of Step: -25 is -2.5 steps and rounds to -2, giving -20, and
  // -5 is -0.5 and rounds to 0. Floor goes toward minus infinity, so -5 gives -10. A step of 1, 0
  // or less returns the value unchanged.
  const Case Cases[] = {
      {25, 10, 20, 20, 30},  // 2.5 rounds to the even 2
      {35, 10, 40, 30, 40},
      {-5, 10, 0, -10, 0},
      {5, 10, 0, 0, 10},
      {-25, 10, -20, -30, -20},
      {20, 10, 20, 20, 20},
      {-20, 10, -20, -20, -20},
      {0, 10, 0, 0, 0},
      {7, 0, 7, 7, 7},
      {7, -3, 7, 7, 7},
      {7, 1, 7, 7, 7},
      // Multiples beyond the 32-bit range give the nearest one within it.
      {INT32_MAX, 10, 2147483640, 2147483640, 2147483640},
      {INT32_MIN, 10, -2147483640, -2147483640, -2147483640},
      {INT32_MIN, INT32_MAX, -INT32_MAX, -INT32_MAX, -INT32_MAX},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Round, RoundToStep(C.V, C.Step)) << C.V << "/" << C.Step;
    EXPECT_EQ(C.Floor, FloorToStep(C.V, C.Step)) << C.V << "/" << C.Step;
    EXPECT_EQ(C.Ceil, CeilToStep(C.V, C.Step)) << C.V << "/" << C.Step;
  }
  EXPECT_EQ(Point(20, -10), RoundPointToStep(Point(25, -6), 10));
  EXPECT_EQ(Point(20, -10), FloorPointToStep(Point(25, -6), 10));
  EXPECT_EQ(Point(30, 0), CeilPointToStep(Point(25, -6), 10));
  // Each coordinate is rounded: 4 gives 0, 6 gives 10, 15 gives 20 and 35 gives 40. SnapRectInside
  // raises the left and top and lowers the right and bottom, shrinking the rectangle.
  // SnapRectOutside does the opposite. Step 0 leaves it as it is.
  EXPECT_EQ(Rect(0, 10, 20, 40), RoundRectToStep(Rect(4, 6, 15, 35), 10));
  EXPECT_EQ(Rect(10, 10, 20, 20), SnapRectInside(Rect(5, 5, 25, 25), 10));
  EXPECT_EQ(Rect(0, 0, 30, 30), SnapRectOutside(Rect(5, 5, 25, 25), 10));
  EXPECT_EQ(Rect(5, 5, 25, 25), SnapRectOutside(Rect(5, 5, 25, 25), 0));

  // Grid division truncates toward zero: -29 / 10 gives -2, 9 / 10 gives 0 and -19 / 10 gives -1.
  // PointFromGrid and RectFromGrid multiply back, and a zero step raises EDivByZero.
  EXPECT_EQ(Point(2, -2), PointToGrid(Point(25, -29), 10));
  EXPECT_EQ(Rect(0, 0, 2, -1), RectToGrid(Rect(5, 9, 25, -19), 10));
  EXPECT_EQ(Point(20, -20), PointFromGrid(Point(2, -2), 10));
  EXPECT_EQ(Rect(0, 0, 20, -10), RectFromGrid(Rect(0, 0, 2, -1), 10));
  EXPECT_THROW((void)PointToGrid(Point(1, 1), 0), EDivByZero);
  EXPECT_THROW((void)RectToGrid(Rect(1, 1, 2, 2), 0), EDivByZero);
}
