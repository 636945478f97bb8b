// The range view's canvas over a QPainter draws every figure with exactly
// the pixels that the painter's own figures with the canvas pen and brush
// give (a reference canvas below draws them so): alone, one after another on
// one canvas, and as the whole range view in every kind of target and state.
#include "vekQtCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "keDialogsQt.h"
#include "vekExercise.h"
#include "vekGroundWidget.h"
#include "vekSession.h"

namespace {

// Each figure with the painter's pen and brush set for it, the outlines
// with drawRect, drawEllipse, drawPolygon and drawLine.
class TReferenceCanvas : public TVekCanvas {
 public:
  // Antialiasing is switched off so that each figure covers whole pixels; the tests compare images
  // pixel by pixel with exact equality, and blended edge colours would make that comparison depend
  // on coverage.
  TReferenceCanvas(QPainter& Painter, const QFont& Font) : P(Painter), FBase(Font) {
    P.setRenderHint(QPainter::Antialiasing, false);
  }

  // A clear brush leaves the area untouched. The rectangle is half-open: Rect(140, 10, 160, 20)
  // gives QRect(140, 10, 20, 10), which fills columns 140 to 159 and rows 10 to 19.
  void FillRect(const TRect& R) override {
    if (Brush.Style == bsSolid)
      P.fillRect(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top), Colour(Brush.Color));
  }
  // The outline is drawn with the pen and the inside with the brush. Frame below uses the same
  // outline but never fills.
  void Rectangle(const TRect& R) override {
    Outline(true);
    P.drawRect(Inner(R));
  }
  void Frame(const TRect& R) override {
    Outline(false);
    P.drawRect(Inner(R));
  }
  void Ellipse(const TRect& R) override {
    Outline(true);
    P.drawEllipse(Inner(R));
  }
  // The points are copied in order. Odd-even fill decides which parts of a self-touching outline
  // are inside.
  void Polygon(std::span<const TPoint> Points) override {
    QPolygon Poly;
    for (const TPoint& Pt : Points) Poly << QPoint(Pt.X, Pt.Y);
    Outline(true);
    P.drawPolygon(Poly, Qt::OddEvenFill);
  }
  // Outline(false) sets the pen and clears the painter's brush, so a line never carries a fill
  // left by an earlier figure.
  void Line(const TPoint& A, const TPoint& B) override {
    Outline(false);
    P.drawLine(A.X, A.Y, B.X, B.Y);
  }
  // With a solid brush, a box of the text's advance width by the font's line height is filled
  // first, starting at X, Y. The text is then drawn in the font colour with its baseline at Y +
  // ascent, so Y is the top of the text cell.
  void TextOut(int32_t X, int32_t Y, const std::string& S) override {
    const QFont F = CurrentFont();
    const QFontMetrics M(F);
    const QString T = QString::fromStdString(S);
    if (Brush.Style == bsSolid) P.fillRect(QRect(X, Y, M.horizontalAdvance(T), M.height()), Colour(Brush.Color));
    P.setFont(F);
    P.setPen(Colour(Font.Color));
    P.drawText(X, Y + M.ascent(), T);
  }
  // The same font and metrics as TextOut are used, so the extent matches the box that TextOut
  // fills.
  TSize TextExtent(const std::string& S) override {
    const QFontMetrics M(CurrentFont());
    return {M.horizontalAdvance(QString::fromStdString(S)), M.height()};
  }

 private:
  static QColor Colour(TColor C) { return ColorToQColor(C); }
  // One pixel is taken off the width and the height because an aliased QPainter::drawRect with a
  // one-pixel pen covers width + 1 pixels. Rect(10, 10, 40, 30) becomes QRect(10, 10, 29, 19),
  // whose outline runs over columns 10 to 39 and rows 10 to 29, inside the half-open rectangle.
  static QRect Inner(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left - 1, R.Bottom - R.Top - 1); }
  // The pen width is at least 1, so the looks with width 0 draw one pixel wide. psDot maps to a
  // dotted line and every other style to a solid one. Flat caps and miter joins are used, and the
  // brush is set only when Fill is true and the canvas brush is solid.
  void Outline(bool Fill) {
    QPen Q(Colour(Pen.Color));
    Q.setWidth(std::max(1, Pen.Width));
    Q.setStyle(Pen.Style == psDot ? Qt::DotLine : Qt::SolidLine);
    Q.setCapStyle(Qt::FlatCap);
    Q.setJoinStyle(Qt::MiterJoin);
    P.setPen(Q);
    P.setBrush(Fill && Brush.Style == bsSolid ? QBrush(Colour(Brush.Color)) : QBrush(Qt::NoBrush));
  }
  // A font of another height: the pixel size in the base font's proportion.
  QFont CurrentFont() const {
    // A height of zero or less keeps the base font as it is.
    if (Font.Height <= 0) return FBase;
    QFont F = FBase;
    const QFontMetrics M(FBase);
    // The scale is the base font's pixel size over its line height, and 1 when that height is 0.
    // If the base font were 13 pixels with a line height of 16, a height of 9 would give lround(9
    // × 13 / 16) = 7 pixels; the result is at least 1.
    const double Scale = M.height() > 0 ? static_cast<double>(QFontInfo(FBase).pixelSize()) / M.height() : 1.0;
    F.setPixelSize(std::max(1, static_cast<int>(std::lround(Font.Height * Scale))));
    return F;
  }

  // The painter is held by reference and must outlive the canvas. Every call changes its pen,
  // brush and font.
  QPainter& P;
  QFont FBase;
};

// Both images of a comparison start from the same colour and format, so any difference comes from
// the drawing.
QImage Blank(const QSize& Size, const QColor& Colour = Qt::white) {
  QImage I(Size, QImage::Format_ARGB32_Premultiplied);
  I.fill(Colour);
  return I;
}

// "" when the images are equal, else where they first differ.
std::string Difference(const QImage& Ours, const QImage& Reference) {
  if (Ours.size() != Reference.size()) return "sizes differ";
  // Every differing pixel is counted, but only the first in row order is described: Count++ == 0
  // is true only on the first mismatch.
  int Count = 0;
  std::string First;
  for (int Y = 0; Y < Ours.height(); ++Y)
    for (int X = 0; X < Ours.width(); ++X)
      if (Ours.pixel(X, Y) != Reference.pixel(X, Y) && Count++ == 0)
        First = "at " + std::to_string(X) + "," + std::to_string(Y) + ": " +
                QColor(Ours.pixel(X, Y)).name().toStdString() + " instead of " +
                QColor(Reference.pixel(X, Y)).name().toStdString();
  // A description such as "3 pixels differ, first at 4,7: …" lets a failure be read without
  // dumping the images.
  return Count == 0 ? "" : std::to_string(Count) + " pixels differ, first " + First;
}

using TFigure = std::function<void(TVekCanvas&)>;

// The name appears in the failure message of each comparison.
struct TNamedFigure {
  const char* Name;
  TFigure Draw;
};

// The point arrays are static so that lambdas without captures can hand them to Polygon as spans
// after Figures returns. The figures cover sizes of 1 and 2 pixels, empty and inverted rectangles,
// and shapes crossing the edges of the 200 × 120 image.
std::vector<TNamedFigure> Figures() {
  static const std::array<TPoint, 8> Body{Point(20, 110), Point(20, 80),  Point(25, 80),  Point(25, 70),
                                          Point(35, 70),  Point(35, 80),  Point(40, 80),  Point(40, 110)};
  static const std::array<TPoint, 3> Arrow{Point(50, 90), Point(60, 80), Point(60, 100)};
  // Rectilinear with a notch from below, its first edge horizontal.
  static const std::array<TPoint, 8> Notched{Point(70, 75),  Point(100, 75), Point(100, 110), Point(90, 110),
                                             Point(90, 90),  Point(80, 90),  Point(80, 110),  Point(70, 110)};
  // A polygon of only two points has no inside, only an outline along one edge.
  static const std::array<TPoint, 2> TwoPoints{Point(110, 80), Point(130, 80)};
  // This square starts at x = -4, so the left edge of the image clips it.
  static const std::array<TPoint, 4> PastTheEdge{Point(-4, 60), Point(6, 60), Point(6, 70), Point(-4, 70)};
  return {
      {"rect", [](TVekCanvas& C) { C.Rectangle(Rect(10, 10, 40, 30)); }},
      {"rect 2x2", [](TVekCanvas& C) { C.Rectangle(Rect(45, 10, 47, 12)); }},
      {"rect 1 wide", [](TVekCanvas& C) { C.Rectangle(Rect(50, 10, 51, 30)); }},
      {"rect 1x1", [](TVekCanvas& C) { C.Rectangle(Rect(55, 10, 56, 11)); }},
      {"rect empty", [](TVekCanvas& C) { C.Rectangle(Rect(60, 10, 60, 30)); }},
      {"rect inverted", [](TVekCanvas& C) { C.Rectangle(Rect(90, 30, 65, 10)); }},
      {"rect past the corner", [](TVekCanvas& C) { C.Rectangle(Rect(-5, -5, 8, 6)); }},
      {"rect past the far corner", [](TVekCanvas& C) { C.Rectangle(Rect(190, 112, 210, 125)); }},
      {"rect at the edge", [](TVekCanvas& C) { C.Rectangle(Rect(185, 100, 200, 120)); }},
      {"frame", [](TVekCanvas& C) { C.Frame(Rect(100, 10, 131, 40)); }},
      {"frame 2x3", [](TVekCanvas& C) { C.Frame(Rect(135, 10, 137, 13)); }},
      {"fill", [](TVekCanvas& C) { C.FillRect(Rect(140, 10, 160, 20)); }},
      {"ellipse", [](TVekCanvas& C) { C.Ellipse(Rect(165, 10, 195, 30)); }},
      {"line across", [](TVekCanvas& C) { C.Line(Point(5, 45), Point(195, 45)); }},
      {"line backwards", [](TVekCanvas& C) { C.Line(Point(195, 50), Point(5, 50)); }},
      {"line down", [](TVekCanvas& C) { C.Line(Point(150, 30), Point(150, 70)); }},
      {"line slanted", [](TVekCanvas& C) { C.Line(Point(160, 40), Point(190, 70)); }},
      {"line past the edge", [](TVekCanvas& C) { C.Line(Point(150, 115), Point(150, 125)); }},
      {"line of no length", [](TVekCanvas& C) { C.Line(Point(185, 35), Point(185, 35)); }},
      {"figure", [](TVekCanvas& C) { C.Polygon(Body); }},
      {"arrow", [](TVekCanvas& C) { C.Polygon(Arrow); }},
      {"notched", [](TVekCanvas& C) { C.Polygon(Notched); }},
      {"two points", [](TVekCanvas& C) { C.Polygon(TwoPoints); }},
      {"past the edge", [](TVekCanvas& C) { C.Polygon(PastTheEdge); }},
      {"text", [](TVekCanvas& C) { C.TextOut(110, 55, "254 %"); }},
      {"arrow text", [](TVekCanvas& C) { C.TextOut(140, 85, "\xE2\x96\xB3"); }},
      {"small text",
       [](TVekCanvas& C) {
         TVekCanvasKeeper Keep(C.Font.Height);
         // Height 9 goes through CurrentFont's scaling on the reference side, so the two canvases
         // must agree on how a pixel height becomes a font size.
         C.Font.Height = 9;
         C.TextOut(160, 95, "75%");
       }},
  };
}

}  // namespace

// There are 27 figures, 7 looks and 3 placements. Each of the 21 look and placement pairs gives 27
// single-figure comparisons and one comparison of all figures drawn together.
TEST(VekQtCanvas, FiguresHaveThePaintersPixels) {
  const QSize Size(200, 120);
  // Both canvases get the same default font, so any difference in text comes from the drawing code
  // and not from the font.
  const QFont Font;
  struct TLook {
    TVekPen Pen;
    TVekBrush Brush;
  } Looks[] = {
      {{0x000000, 1, psSolid}, {0x008000, bsSolid}}, {{0x0000FF, 2, psSolid}, {0x00FFFF, bsSolid}},
      {{0xFF0000, 3, psSolid}, {0x808080, bsClear}}, {{0x000000, 1, psDot}, {0xA4A0A0, bsSolid}},
      {{0x000000, 2, psDot}, {0xFFFFFF, bsClear}},   {{0x000000, 0, psSolid}, {0x00FF00, bsSolid}},
      // A system colour has no colour of its own here.
      {{static_cast<TColor>(0x80000005), 1, psSolid}, {static_cast<TColor>(0x8000000F), bsSolid}},
  };
  // Drawn as it is, moved by whole pixels (the edges of the device lie
  // elsewhere) and enlarged (a pixel of the canvas is four of the device).
  const struct {
    const char* Name;
    QTransform Transform;
  } Placements[] = {{"", QTransform()},
                    {", moved", QTransform::fromTranslate(-7, 4)},
                    {", enlarged", QTransform::fromScale(2, 2)}};
  for (const auto& [Placed, Transform] : Placements)
    for (const TLook& L : Looks) {
      // The look's description is added to every failure message. Colours are printed in decimal
      // by std::to_string.
      const std::string Look = "pen " + std::to_string(L.Pen.Color) + "/" + std::to_string(L.Pen.Width) +
                               (L.Pen.Style == psDot ? " dot" : "") + ", brush " + std::to_string(L.Brush.Color) +
                               (L.Brush.Style == bsClear ? " clear" : "") + Placed;
      // Each figure alone, and all of them in turn on one canvas.
      QImage All = Blank(Size), AllReference = Blank(Size);
      // These canvases live for the whole figure loop, so each figure is drawn over the ones
      // before it. This checks that no pen, brush or font state left by one figure changes the
      // next.
      QPainter AllPainter(&All), AllReferencePainter(&AllReference);
      AllPainter.setTransform(Transform);
      AllReferencePainter.setTransform(Transform);
      TVekQtCanvas AllCanvas(AllPainter, Font);
      TReferenceCanvas AllReferenceCanvas(AllReferencePainter, Font);
      for (const TNamedFigure& F : Figures()) {
        QImage Ours = Blank(Size), Reference = Blank(Size);
        {
          // The painters live in their own scope so they end before the pixels are read; a QImage
          // is complete only once its painter has finished.
          QPainter P(&Ours), R(&Reference);
          P.setTransform(Transform);
          R.setTransform(Transform);
          TVekQtCanvas C(P, Font);
          TReferenceCanvas RC(R, Font);
          // Both canvases get the same settings and the same figure. Only the painting code
          // differs.
          for (TVekCanvas* Canvas : {static_cast<TVekCanvas*>(&C), static_cast<TVekCanvas*>(&RC)}) {
            Canvas->Pen = L.Pen;
            Canvas->Brush = L.Brush;
            Canvas->Font.Color = 0x0000FF;
            F.Draw(*Canvas);
          }
        }
        EXPECT_EQ(Difference(Ours, Reference), "") << F.Name << " alone, " << Look;
        for (TVekCanvas* Canvas :
             {static_cast<TVekCanvas*>(&AllCanvas), static_cast<TVekCanvas*>(&AllReferenceCanvas)}) {
          Canvas->Pen = L.Pen;
          Canvas->Brush = L.Brush;
          // A colour different from the single-figure runs is used, so text drawn on top of
          // earlier figures is still checked.
          Canvas->Font.Color = 0xFF00FF;
          F.Draw(*Canvas);
        }
      }
      // These painters are still in scope, so they are ended explicitly before the images are
      // compared.
      AllPainter.end();
      AllReferencePainter.end();
      EXPECT_EQ(Difference(All, AllReference), "") << "one after another, " << Look;
    }
}

namespace {

// Six directions on three lines with targets of every kind, posture and
// state, cars in each of their ends, platforms in each disposition.
class RangeViewPixels : public ::testing::Test {
 protected:
  // The session's StartTargetID is global state. It is saved here and restored in the destructor
  // so that later tests see their own value.
  RangeViewPixels() {
    SavedStart = SessionParams.StartTargetID;
    SessionParams.StartTargetID = 1;
    // Nine exercise targets are added, three with each of the values 50, 100 and 150, before the
    // ground is set up over the exercise.
    for (int32_t M : {50, 100, 150})
      for (int I = 0; I < 3; ++I) E.Targets.AddTarget(ttTarget, M, 0, 0, 0, 0, 1, false, 0, irhrAuto);
    G.Init(6, &E);
    W.resize(900, 560);
    (void)W.grab();  // delivers the size
    const TVekTargetPosture Postures[] = {tpsUp, tpsDown, tpsRises, tpsDescends};
    // Targets 1 to 40 get their states from remainders. Every 9th target gets a battery sample of
    // 3 instead of 80, and the posture cycles with A % 4. Multiples of 5, 7, 11, 13 and 6 each set
    // one flag, so target 35 gets both a zone hit and imitation, and target 26 is disconnected.
    for (int A = 1; A <= 40; ++A) {
      TVekTarget* T = G.CreateTarget(static_cast<uint8_t>(A), 700u + A);
      T->AddBatterySample(A % 9 == 0 ? 3 : 80);
      T->SetPosture(Postures[A % 4]);
      if (A % 5 == 0) T->SetZoneHits1(1);
      if (A % 7 == 0) T->SetImitation(1);
      if (A % 11 == 0) T->SetErrors(1);
      if (A % 13 == 0) T->SetDisconnected();
      if (A % 6 == 0) T->SetSelected(true);
    }
    // Platforms 41 to 44 hold 3 to 6 targets, one platform for each disposition, and all use the
    // same masks. Only the second platform is selected and only the fourth is disconnected.
    const TVekPlatformDisposition Dispositions[] = {pdOneRow, pdTwoRows, pdThreeRows, pdCross};
    for (int I = 0; I < 4; ++I) {
      TVekTarget* P = G.CreateTarget(static_cast<uint8_t>(41 + I), 800u + I);
      P->AddBatterySample(80);
      P->SetTargetType(ttPlatform);
      P->SetPlatformTargetCount(static_cast<uint8_t>(3 + I));
      P->SetPlatformDisposition(Dispositions[I]);
      P->SetRaisedMask(0x15);
      P->SetMovingMask(0x0C);
      P->SetLitMask(0x03);
      P->SetSelected(I == 1);
      if (I == 3) P->SetDisconnected();
    }
    // Cars 45 to 48: the first two are moving, and the locations alternate.
    const TVekTargetLocation Locations[] = {tlcNearAbroad, tlcFarAbroad};
    for (int I = 0; I < 4; ++I) {
      TVekTarget* Car = G.CreateTarget(static_cast<uint8_t>(45 + I), 900u + I);
      Car->AddBatterySample(80);
      Car->SetTargetType(ttCar);
      Car->SetMoving(I < 2);
      Car->SetLocation(Locations[I % 2]);
    }
    // A rubber band over part of the field.
    G.MouseDown(mbLeft, 0, G.FieldRect().Right - 3, G.FieldRect().Top + 5);
    G.MouseMove(ssLeft, G.FieldRect().Right - 120, G.FieldRect().Top + 90);
  }
  ~RangeViewPixels() override { SessionParams.StartTargetID = SavedStart; }

  // The widget's own repaint beside the reference canvas's picture, on an
  // image of a colour the view does not use: the view paints every pixel.
  std::string Compare() {
    // The unpainted check runs before the pixel comparison, so a gap gets its own message. A gap
    // would also hide a difference, because it has the same colour in both images.
    const QColor Unused(0x12, 0x34, 0x56);
    QImage Ours = Blank(W.size(), Unused), Reference = Blank(W.size(), Unused);
    // The widget paints through its own paint event on the image. The reference draws the same
    // ground directly with the widget's font.
    W.render(&Ours, QPoint(), QRegion(), {});
    {
      // The painter ends with this scope, so the reference image is complete before it is read.
      QPainter P(&Reference);
      TReferenceCanvas C(P, W.font());
      G.Paint(C);
    }
    for (int Y = 0; Y < Ours.height(); ++Y)
      for (int X = 0; X < Ours.width(); ++X)
        if (Ours.pixelColor(X, Y) == Unused) return "not painted at " + std::to_string(X) + "," + std::to_string(Y);
    return Difference(Ours, Reference);
  }

  int32_t SavedStart;
  TVekExercise E;
  TVekGroundWidget W;
  // This reference into W's ground is valid only because W is declared before it and is therefore
  // built first.
  TVekGround& G = W.Ground();
};

}  // namespace

TEST_F(RangeViewPixels, TheViewHasThePaintersPixels) {
  int Placed = 0;
  // Placed() is summed over every target. At least 40 placed targets keeps the comparison from
  // passing over a nearly empty field.
  for (int32_t I = 0; I < G.GetTargetCount(); ++I) Placed += G.Targets().Items(I)->Placed();
  ASSERT_GE(Placed, 40);
  EXPECT_EQ(Compare(), "");
  // A second repaint of the same state must give the same pixels.
  EXPECT_EQ(Compare(), "") << "painted again";
  // A wider pen changes the outlines of the targets; the reference must follow it through the
  // canvas pen.
  G.SetTargetsPenWidth(2);
  EXPECT_EQ(Compare(), "") << "with a pen 2 wide";
}
