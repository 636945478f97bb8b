// The range view's widget: the model gets its size and font metrics, the
// widget its minimum size, and an offscreen grab shows the stripes.
#include "vekGroundWidget.h"

#include <gtest/gtest.h>

#include <QImage>

#include "vekExercise.h"

TEST(VekGroundWidget, ShowsTheStripesInTheirColours) {
  TVekExercise E;
  E.Targets.AddTarget(ttTarget, 50, 0, 0, 0, 0, 1, false, 0, irhrAuto);
  E.Targets.AddTarget(ttTarget, 100, 0, 0, 0, 0, 1, false, 0, irhrAuto);
  TVekGroundWidget W;
  EXPECT_TRUE(W.hasMouseTracking());
  EXPECT_TRUE(W.testAttribute(Qt::WA_OpaquePaintEvent));
  TVekGround& G = W.Ground();
  G.Init(2, &E);
  const QFontMetrics M(W.font());
  EXPECT_EQ(G.HMargin(), M.horizontalAdvance("0000") + 6);
  EXPECT_EQ(G.VMargin(), M.height() + 4);
  EXPECT_EQ(W.minimumSize(), QSize(2 * 38 + 2 * G.HMargin(), 2 * G.VMargin() + 2 * 47));

  W.resize(400, 300);
  const QImage Image = W.grab().toImage();  // delivers the resize of the hidden widget
  EXPECT_EQ(G.Width(), 400);
  EXPECT_EQ(G.Height(), 300);
  const TRect F = G.FieldRect();
  const int32_t Y = (F.Top + F.Bottom) / 2;
  EXPECT_EQ(Image.pixelColor(F.Left + 10, Y), QColor(0xF5, 0xFF, 0xF5)) << "direction 1: AlterColor";
  EXPECT_EQ(Image.pixelColor(F.Left + G.DirectionWidth() + 10, Y), QColor(0xE9, 0xFF, 0xE9))
      << "direction 2: MainColor";
  EXPECT_EQ(Image.pixelColor(F.Left, Y), QColor(0xA0, 0xA0, 0xA4)) << "border: GridColor";
  EXPECT_EQ(Image.pixelColor(2, Y), QColor(Qt::white)) << "margin: background";
}
