/*
 * Checks the rectangle and point helpers: text conversion in both directions, normalising and
 * measuring, moving edges, dividing, multiplying, scaling and rotating fields, and comparing
 * points. Each case builds values with Rect, Point and Size and compares whole values with
 * EXPECT_EQ. The expectations show that fields are left, top, right, bottom, and that no result
 * clamps: a reversed rectangle keeps negative widths and areas, and shifts past INT32_MAX wrap
 * around.
 */
#include "keRectUtils.h"

#include <gtest/gtest.h>

#include <climits>

#include "SysUtils.h"

TEST(RectText, WritesWithoutBlanks) {
  EXPECT_EQ("[-1,0,10,20]", RectToStr(Rect(-1, 0, 10, 20)));
  EXPECT_EQ("[-2147483648,0,2147483647,0]", RectToStr(Rect(INT32_MIN, 0, INT32_MAX, 0)));
}

TEST(RectText, ReadsWithDefaultsPerField) {
  // Def's four fields all differ, so each expected result shows exactly which fields fell back on
  // the default and which were parsed.
  const TRect Def = Rect(-1, -2, -3, -4);
  struct Case {
    const char* Text;
    TRect Want;
  } Cases[] = {
      {"[1,2,3,4]", Rect(1, 2, 3, 4)},
      {"1,2,3,4", Rect(1, 2, 3, 4)},
      {"[1, 2, 3, 4]", Rect(1, 2, 3, 4)},
      {"(5,6,7,8]", Rect(5, 6, 7, 8)},       // brackets need not match
      {"[5,6,7,8", Rect(-1, 6, 7, 8)},       // unclosed: "[5" is no integer
      {"[1,x,3,4]", Rect(1, -2, 3, 4)},
      {"1,2", Rect(1, -2, -3, -4)},          // the rest "2" has no comma
      {"1,2,3,4,5", Rect(1, 2, 3, -4)},      // "4,5" is no integer
      {"", Def},
      {"[]", Def},
      {" \t7 ,\n8,9,10 ", Rect(7, 8, 9, 10)},
      {"{$10,-0,0x10,+3}", Rect(16, 0, 16, 3)},
  };
  // A field that fails to parse takes only the matching field of Def, so "[1,x,3,4]" keeps 1, 3
  // and 4 and takes -2. In the last case "$10" and "0x10" both read as 16, and the braces are
  // dropped as brackets are.
  for (const auto& C : Cases) EXPECT_EQ(C.Want, StrToRect(C.Text, Def)) << C.Text;
  // Writing and then reading must give back the same rectangle, the 32-bit extremes included.
  for (TRect R : {Rect(0, 0, 0, 0), Rect(INT32_MIN, -5, 7, INT32_MAX)})
    EXPECT_EQ(R, StrToRect(RectToStr(R), Def));
}

TEST(RectMeasures, NormaliseWidthAreaCentre) {
  EXPECT_EQ(Rect(0, 5, 10, 20), NormalizedRect(Rect(10, 20, 0, 5)));
  EXPECT_EQ(Rect(0, 5, 10, 20), NormalizedRect(Rect(0, 5, 10, 20)));
  TRect R = Rect(10, 20, 0, 5);
  NormalizeRect(&R);
  EXPECT_EQ(Rect(0, 5, 10, 20), R);
  // Width is right minus left, 4 - 10 = -6, so RectWidthAbs gives 6 and RectArea keeps the sign:
  // -6 * 2 = -12.
  EXPECT_EQ(6, RectWidthAbs(Rect(10, 0, 4, 0)));
  EXPECT_EQ(-12, RectArea(Rect(10, 0, 4, 2)));
  // Halving rounds down, not toward zero: 5 / 2 gives 2, but -5 / 2 gives -3.
  EXPECT_EQ(Point(2, 2), RectCenter(Rect(0, 0, 5, 5)));
  EXPECT_EQ(Point(-3, -3), RectCenter(Rect(-5, -5, 0, 0)));
  // The halves are taken in 64 bits: no overflow across the whole range.
  EXPECT_EQ(Point(-1, 0), RectCenter(Rect(INT32_MIN, 0, INT32_MAX, 0)));
  EXPECT_EQ(Point(0, 5), LeftCenter(Rect(0, 0, 10, 10)));
  EXPECT_EQ(Point(5, 10), BottomCenter(Rect(0, 0, 10, 10)));
  EXPECT_TRUE(IsZeroRect(EmptyRect()));
}

TEST(RectAdjust, EdgesMoveAsNamed) {
  const TRect R = Rect(0, 0, 100, 100);
  // The second rectangle's fields move left, top, right and bottom inward in that order: 0+1, 0+2,
  // 100-3, 100-4.
  EXPECT_EQ(Rect(1, 2, 97, 96), ShrinkRect(R, Rect(1, 2, 3, 4)));
  EXPECT_EQ(Rect(-1, -2, 103, 104), GrowRect(R, Rect(1, 2, 3, 4)));
  EXPECT_EQ(Rect(5, 5, 95, 95), ShrinkRect(R, 5));
  EXPECT_EQ(Rect(2, 3, 98, 97), ShrinkRect(R, Point(2, 3)));
  EXPECT_EQ(Rect(2, 3, 98, 97), ShrinkRect(R, Size(2, 3)));
  // Only the named corner moves: right becomes 100-2 and bottom 100-3, while left and top stay at
  // 0.
  EXPECT_EQ(Rect(0, 0, 98, 97), ShrinkRectBottomRight(R, Point(2, 3)));
  EXPECT_EQ(Rect(-2, 0, 100, 103), GrowRectBottomLeft(R, Point(2, 3)));
  EXPECT_EQ(Rect(7, -1, 107, 99), ShiftRect(R, 7, -1));
  EXPECT_EQ(Rect(10, 20, 110, 120), MoveRectTo(R, Point(10, 20)));
  // The right edge stays at 100, and left becomes 100 - 30 = 70.
  EXPECT_EQ(Rect(70, 0, 100, 100), SetRectWidthFromRight(R, 30));
  TRect Q = R;
  GrowRectTop(&Q, 4);
  EXPECT_EQ(Rect(0, -4, 100, 100), Q);
  // Wrap-around, never undefined behaviour.
  EXPECT_EQ(Rect(INT32_MIN, 0, 0, 0), ShiftRectH(Rect(INT32_MAX, 0, -1, 0), 1));
}

TEST(RectAdjust, DivideAndMultiplyTowardAnchor) {
  const TRect R = Rect(0, 0, 10, 10);
  // The named edge or corner stays put while the size is divided: width 10 / 3 = 3, so left
  // becomes 10 - 3 = 7.
  EXPECT_EQ(Rect(7, 0, 10, 10), DivideRectAtRight(R, 3));
  EXPECT_EQ(Rect(0, 0, 3, 3), DivideRectAtTopLeft(R, 3));
  EXPECT_EQ(Rect(7, 7, 10, 10), DivideRectAtBottomRight(R, 3));
  EXPECT_EQ(Rect(0, 0, 20, 20), MultiplyRectAtTopLeft(R, 2));
  // The bottom stays fixed while the height doubles to 20, so top becomes 10 - 20 = -10.
  EXPECT_EQ(Rect(0, -10, 10, 10), MultiplyRectAtBottom(R, 2));
  try {
    DivideRectAtLeft(R, 0);
    FAIL();
  } catch (const EDivByZero& E) {
    EXPECT_EQ("Division by zero", E.Message());
  }
  EXPECT_THROW(DividePoint(Point(1, 1), 0), EDivByZero);
}

TEST(RectAdjust, ScaleRoundsHalfToEvenAndRotate) {
  // Ties round to the even neighbour: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(Rect(0, 2, 2, 4), ScaleRect(Rect(1, 3, 5, 7), 0.5));
  EXPECT_EQ(Rect(2, 3, 10, 7), ScaleRectX(Rect(1, 3, 5, 7), 2.0));
  // -2.5 rounds to -2 and 2.5 to 2, again toward the even neighbour.
  EXPECT_EQ(Point(-2, 2), ScalePoint(Point(-5, 5), 0.5));
  // One step moves each value one field to the right, and the last wraps to the first. Six steps
  // act as two and INT32_MIN acts as none, the same result as counting modulo four.
  EXPECT_EQ(Rect(4, 1, 2, 3), RotateRectSides(Rect(1, 2, 3, 4), 1));
  EXPECT_EQ(Rect(2, 3, 4, 1), RotateRectSides(Rect(1, 2, 3, 4), -1));
  EXPECT_EQ(Rect(3, 4, 1, 2), RotateRectSides(Rect(1, 2, 3, 4), 6));
  EXPECT_EQ(Rect(1, 2, 3, 4), RotateRectSides(Rect(1, 2, 3, 4), INT32_MIN));
}

TEST(Points, CompareAndConstants) {
  // Points compare by Y first, so (5,1) comes before (0,2) although its X is larger.
  EXPECT_LT(ComparePoints(Point(5, 1), Point(0, 2)), 0);
  EXPECT_GT(ComparePoints(Point(5, 2), Point(0, 2)), 0);
  EXPECT_EQ(-2, CompareSizes(Size(2, 3), Size(4, 2)));
  EXPECT_TRUE(IsUndefinedPoint(UndefinedPoint()));
  // Only UndefinedPoint's own value counts as undefined; an INT32_MIN in X alone does not.
  EXPECT_FALSE(IsUndefinedPoint(Point(INT32_MIN, 0)));
  EXPECT_EQ(Point(3, 7), PointDelta(Point(1, 2), Point(4, 9)));
  // Point division truncates toward zero: -7 / 2 gives -3, not -4.
  EXPECT_EQ(Point(-3, 2), DividePoint(Point(-7, 5), 2));
  EXPECT_EQ(Point(1, -2), MinPoint(Point(1, 5), Point(3, -2)));
  TPoint P = Point(1, 2);
  OffsetPoint(&P, Size(10, 20));
  EXPECT_EQ(Point(11, 22), P);
  SetUndefinedPoint(&P);
  EXPECT_TRUE(IsUndefinedPoint(P));
}
