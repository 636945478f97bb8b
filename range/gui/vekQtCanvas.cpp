/*
 * Draws the range view's figures and texts on a QPainter. Rectangles, frames, polygons whose edges
 * run along the grid, and lines along the grid first try the grid paths. With a solid pen and a
 * painter that maps pixels one to one, away from the device's edges, those paths paint them as
 * filled pixel rectangles; otherwise the painter draws them with a pen and brush that are set only
 * when they change. Texts are measured and laid out through TVekQtTextCache, which derives a font
 * for each height from the base font. The constructor calls UseBase before any FontOf, since
 * FontOf dereferences the base font.
 */
#include "vekQtCanvas.h"

#include <QPaintEngine>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "keDialogsQt.h"

namespace {

// Passes the byte count, so the text is converted whole and need not end in a null.
QString Text(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<int>(S.size())); }

// The pixels of R with its right and bottom edges excluded, as an outline
// of a one-pixel pen covers them.
QRect OutlineRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left - 1, R.Bottom - R.Top - 1); }

// A view draws a few hundred texts; far more are not the same ones again.
constexpr size_t MaxTextsPerFont = 4096;

}  // namespace

// --- Fonts and texts ---

void TVekQtTextCache::UseBase(const QFont& Base) {
  // An equal base keeps every font and laid-out text; another one drops them all, since each
  // height is scaled from the base.
  if (FBase && *FBase == Base) return;
  FFonts.clear();
  FBase = Base;
}

TVekQtTextCache::TFont& TVekQtTextCache::FontOf(int32_t Height) {
  // Negative heights share key 0, the base font itself.
  const int32_t Key = std::max(0, Height);
  auto Found = FFonts.find(Key);
  if (Found != FFonts.end()) return Found->second;
  QFont F = *FBase;
  if (Key > 0) {
    // The pixel size whose lines are about Height high, from the base font's
    // proportion of pixel size to line height.
    const TFont& B = FontOf(0);
    // FontOf(0) inserts the base entry first if it is missing; references into a std::map stay
    // valid across the later emplace, so B remains usable.
    const int Base = QFontInfo(B.Font).pixelSize();
    const double Scale = B.Metrics.height() > 0 ? static_cast<double>(Base) / B.Metrics.height() : 1.0;
    F.setPixelSize(std::max(1, static_cast<int>(std::lround(Key * Scale))));
  }
  return FFonts.emplace(Key, TFont{F, QFontMetrics(F), {}}).first->second;
}

const TVekQtTextCache::TText& TVekQtTextCache::TextOf(TFont& F, const std::string& S) {
  auto Found = F.Texts.find(S);
  if (Found != F.Texts.end()) return Found->second;
  // A full map is emptied whole rather than trimmed; the emplace below follows, so the returned
  // reference is to the new entry.
  if (F.Texts.size() >= MaxTextsPerFont) F.Texts.clear();
  const QString T = Text(S);
  TText Laid;
  Laid.Width = F.Metrics.horizontalAdvance(T);
  QTextLayout Layout(T, F.Font);
  Layout.beginLayout();
  QTextLine L = Layout.createLine();
  if (L.isValid()) {
    // A width far beyond any text keeps the line from breaking.
    L.setLineWidth(std::numeric_limits<int>::max() / 256);
    L.setPosition(QPointF(0, 0));
  }
  // The text counts as one line only when the first line holds all of it and no second line can be
  // made; otherwise Laid stays false and TextOut uses drawText.
  const bool OneLine = L.isValid() && L.textLength() == T.size() && !Layout.createLine().isValid();
  Layout.endLayout();
  if (OneLine) {
    Laid.Runs = Layout.glyphRuns();
    Laid.Ascent = L.ascent();
    Laid.Laid = true;
  }
  return F.Texts.emplace(S, std::move(Laid)).first->second;
}

// --- Canvas ---

TVekQtCanvas::TVekQtCanvas(QPainter& Painter, const QFont& Font, TVekQtTextCache* Texts)
    : FPainter(Painter), FTexts(Texts ? *Texts : FOwnTexts) {
  FPainter.setRenderHint(QPainter::Antialiasing, false);
  FTexts.UseBase(Font);
  FPainter.setFont(Font);
  // Height 0 records that the painter holds the base font just set.
  FPainterFont = 0;
  // The painter's outlines lose pixels where it clips them at the edges of
  // its device; off the edges, with pixels mapped one to one, they are the
  // filled rectangles of OnGrid.
  const QTransform& M = FPainter.deviceTransform();
  const QPaintDevice* D = FPainter.isActive() ? FPainter.paintEngine()->paintDevice() : nullptr;
  FOneToOne =
      D && M.type() <= QTransform::TxTranslate && M.dx() == std::floor(M.dx()) && M.dy() == std::floor(M.dy());
  // The device's rectangle in canvas coordinates, shrunk by one pixel on each side. Example: a
  // device of 100×50 translated by (10, 5) gives (-10, -5)-(89, 44), adjusted to (-9, -4)-(88,
  // 43).
  if (FOneToOne)
    FGridArea = QRect(0, 0, D->width(), D->height())
                    .translated(-static_cast<int>(M.dx()), -static_cast<int>(M.dy()))
                    .adjusted(1, 1, -1, -1);
}

TVekQtCanvas::TSpread TVekQtCanvas::PenSpread() const {
  // A pen W wide covers W pixels across a grid line at C, from C - W / 2 on.
  const int32_t W = std::max(1, Pen.Width);
  // Examples: W 1 gives {0, 0}, W 3 gives {1, 1}, W 4 gives {2, 1}.
  return {W / 2, W - 1 - W / 2};
}

bool TVekQtCanvas::OnGrid(int32_t L, int32_t T, int32_t R, int32_t B) const {
  // Without FOneToOne, FGridArea stays a null QRect (right and bottom -1), so no range with L <= R
  // passes.
  return L >= FGridArea.left() && T >= FGridArea.top() && R <= FGridArea.right() && B <= FGridArea.bottom();
}

void TVekQtCanvas::UsePen(const TVekPen& P) {
  // Width 0 is raised to 1 before the comparison, so both share one painter pen.
  const TVekPen Want{P.Color, std::max(1, P.Width), P.Style};
  if (FPainterPen == Want) return;
  QPen Q(ColorToQColor(Want.Color));
  Q.setWidth(Want.Width);
  Q.setStyle(Want.Style == psDot ? Qt::DotLine : Qt::SolidLine);
  // Flat caps keep a line's ends at its end points, as the pixels of GridLine have them.
  Q.setCapStyle(Qt::FlatCap);
  Q.setJoinStyle(Qt::MiterJoin);
  FPainter.setPen(Q);
  FPainterPen = Want;
}

void TVekQtCanvas::UseBrush(bool Fill) {
  // Every case without a fill becomes the same {0, bsClear}, so the comparison does not switch
  // brushes between them.
  const TVekBrush Want = Fill && Brush.Style == bsSolid ? Brush : TVekBrush{0, bsClear};
  if (FPainterBrush == Want) return;
  if (Want.Style == bsSolid)
    FPainter.setBrush(ColorToQColor(Want.Color));
  else
    FPainter.setBrush(Qt::NoBrush);
  FPainterBrush = Want;
}

bool TVekQtCanvas::GridColours(QColor& PenColour, QColor& BrushColour) const {
  if (Pen.Style != psSolid) return false;
  PenColour = ColorToQColor(Pen.Color);
  BrushColour = ColorToQColor(Brush.Color);
  return PenColour.isValid() && (Brush.Style != bsSolid || BrushColour.isValid());
}

void TVekQtCanvas::FillPixels(int32_t L, int32_t T, int32_t R, int32_t B, const QColor& Colour) {
  // Inclusive corners become a QRect one pixel wider and higher than their difference.
  if (L <= R && T <= B) FPainter.fillRect(QRect(L, T, R - L + 1, B - T + 1), Colour);
}

void TVekQtCanvas::StrokePixels(int32_t AX, int32_t AY, int32_t BX, int32_t BY, const QColor& Colour) {
  const TSpread S = PenSpread();
  // Example: (10, 5) to (20, 5) with W 3 fills x 9..21 and y 4..6.
  FillPixels(std::min(AX, BX) - S.Before, std::min(AY, BY) - S.Before, std::max(AX, BX) + S.After,
             std::max(AY, BY) + S.After, Colour);
}

void TVekQtCanvas::FillRect(const TRect& R) {
  if (Brush.Style != bsSolid) return;
  // Unlike FillPixels, R's right and bottom edges are excluded.
  FPainter.fillRect(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top), ColorToQColor(Brush.Color));
}

bool TVekQtCanvas::GridRectangle(const TRect& R, bool Fill) {
  QColor PenColour, BrushColour;
  if (R.Right - R.Left < 2 || R.Bottom - R.Top < 2 || !GridColours(PenColour, BrushColour)) return false;
  // Rt and B are the last pixel column and row, as in OutlineRect.
  const int32_t L = R.Left, T = R.Top, Rt = R.Right - 1, B = R.Bottom - 1;
  const TSpread S = PenSpread();
  if (!OnGrid(L - S.Before, T - S.Before, Rt + S.After, B + S.After)) return false;
  if (Fill && Brush.Style == bsSolid)
    FillPixels(L + S.After + 1, T + S.After + 1, Rt - S.Before - 1, B - S.Before - 1, BrushColour);
  StrokePixels(L, T, Rt, T, PenColour);
  StrokePixels(L, B, Rt, B, PenColour);
  StrokePixels(L, T, L, B, PenColour);
  StrokePixels(Rt, T, Rt, B, PenColour);
  return true;
}

bool TVekQtCanvas::GridPolygon(std::span<const TPoint> Points) {
  // The view's figures have a handful of corners.
  constexpr size_t MaxCorners = 32;
  const size_t N = Points.size();
  QColor PenColour, BrushColour;
  // A closed outline along the grid needs at least four corners; more than MaxCorners would
  // overrun the arrays below.
  if (N < 4 || N > MaxCorners || !GridColours(PenColour, BrushColour)) return false;
  for (size_t I = 0; I < N; ++I) {
    const TPoint &A = Points[I], &B = Points[(I + 1) % N];
    if ((A.X == B.X) == (A.Y == B.Y)) return false;  // slanted, or of no length
  }
  int32_t Left = Points[0].X, Top = Points[0].Y, Right = Left, Bottom = Top;
  for (const TPoint& P : Points) {
    Left = std::min(Left, P.X);
    Right = std::max(Right, P.X);
    Top = std::min(Top, P.Y);
    Bottom = std::max(Bottom, P.Y);
  }
  const TSpread S = PenSpread();
  if (!OnGrid(Left - S.Before, Top - S.Before, Right + S.After, Bottom + S.After)) return false;
  if (Brush.Style == bsSolid) {
    // Between each two heights of corners the vertical edges that span them
    // bound the inside in pairs (alternate fill). The fill takes in the
    // edges as well, which the pen covers afterwards.
    std::array<int32_t, MaxCorners> Ys{}, Xs{};
    for (size_t I = 0; I < N; ++I) Ys[I] = Points[I].Y;
    std::sort(Ys.begin(), Ys.begin() + N);
    const size_t Heights = static_cast<size_t>(std::unique(Ys.begin(), Ys.begin() + N) - Ys.begin());
    for (size_t H = 0; H + 1 < Heights; ++H) {
      size_t Count = 0;
      for (size_t I = 0; I < N; ++I) {
        const TPoint &A = Points[I], &B = Points[(I + 1) % N];
        if (A.X == B.X && std::min(A.Y, B.Y) <= Ys[H] && std::max(A.Y, B.Y) >= Ys[H + 1]) Xs[Count++] = A.X;
      }
      std::sort(Xs.begin(), Xs.begin() + Count);
      // Example: corners (0,0), (10,0), (10,5), (0,5) give heights {0, 5}; the edges x 0 and x 10
      // span them, so x 0..10, y 0..5 is filled.
      for (size_t I = 0; I + 1 < Count; I += 2) FillPixels(Xs[I], Ys[H], Xs[I + 1], Ys[H + 1], BrushColour);
    }
  }
  for (size_t I = 0; I < N; ++I) {
    const TPoint &A = Points[I], &B = Points[(I + 1) % N];
    StrokePixels(A.X, A.Y, B.X, B.Y, PenColour);
  }
  return true;
}

bool TVekQtCanvas::GridLine(const TPoint& A, const TPoint& B) {
  QColor PenColour, BrushColour;
  // A slanted line or one of no length goes to the painter.
  if ((A.X == B.X) == (A.Y == B.Y) || !GridColours(PenColour, BrushColour)) return false;
  // The painter's line leaves out its last pixel, whichever way it runs;
  // its ends are flat.
  const TSpread S = PenSpread();
  const bool Across = A.Y == B.Y;
  const int32_t Left = Across ? std::min(A.X, B.X) : A.X - S.Before;
  // Example: (5, 3) to (9, 3) with W 1 fills x 5..8 and y 3.
  const int32_t Right = Across ? std::max(A.X, B.X) - 1 : A.X + S.After;
  const int32_t Top = Across ? A.Y - S.Before : std::min(A.Y, B.Y);
  const int32_t Bottom = Across ? A.Y + S.After : std::max(A.Y, B.Y) - 1;
  if (!OnGrid(Left, Top, Right, Bottom)) return false;
  FillPixels(Left, Top, Right, Bottom, PenColour);
  return true;
}

void TVekQtCanvas::Rectangle(const TRect& R) {
  // The painter draws only when the grid path declines.
  if (GridRectangle(R, true)) return;
  UsePen(Pen);
  UseBrush(true);
  FPainter.drawRect(OutlineRect(R));
}

void TVekQtCanvas::Frame(const TRect& R) {
  if (GridRectangle(R, false)) return;
  UsePen(Pen);
  UseBrush(false);
  FPainter.drawRect(OutlineRect(R));
}

// Ellipses have no grid path.
void TVekQtCanvas::Ellipse(const TRect& R) {
  UsePen(Pen);
  UseBrush(true);
  FPainter.drawEllipse(OutlineRect(R));
}

void TVekQtCanvas::Polygon(std::span<const TPoint> Points) {
  if (GridPolygon(Points)) return;
  QPolygon Poly(static_cast<int>(Points.size()));
  for (size_t I = 0; I < Points.size(); ++I) Poly.setPoint(static_cast<int>(I), Points[I].X, Points[I].Y);
  UsePen(Pen);
  UseBrush(true);
  // Odd-even fill gives the same inside as GridPolygon's alternating pairs.
  FPainter.drawPolygon(Poly, Qt::OddEvenFill);
}

void TVekQtCanvas::Line(const TPoint& A, const TPoint& B) {
  if (GridLine(A, B)) return;
  UsePen(Pen);
  FPainter.drawLine(A.X, A.Y, B.X, B.Y);
}

void TVekQtCanvas::TextOut(int32_t X, int32_t Y, const std::string& S) {
  TVekQtTextCache::TFont& F = FTexts.FontOf(Font.Height);
  const TVekQtTextCache::TText& T = FTexts.TextOf(F, S);
  if (Brush.Style == bsSolid)
    FPainter.fillRect(QRect(X, Y, T.Width, F.Metrics.height()), ColorToQColor(Brush.Color));
  // The text's pen: its colour is all that glyphs take from it.
  UsePen({Font.Color, 1, psSolid});
  const int32_t Baseline = Y + F.Metrics.ascent();
  // Cached glyphs are used only when laid out and with pixels mapped one to one; otherwise
  // drawText with the font for this height.
  if (!T.Laid || !FOneToOne) {
    const int32_t Height = std::max(0, Font.Height);
    if (FPainterFont != Height) FPainter.setFont(F.Font);
    FPainterFont = Height;
    FPainter.drawText(X, Baseline, Text(S));
    return;
  }
  // The runs' baseline lies at T.Ascent below the layout's top, so the origin is raised to put it
  // on Baseline.
  for (const QGlyphRun& Run : T.Runs) FPainter.drawGlyphRun(QPointF(X, Baseline - T.Ascent), Run);
}

TSize TVekQtCanvas::TextExtent(const std::string& S) {
  TVekQtTextCache::TFont& F = FTexts.FontOf(Font.Height);
  // The height is the font's line height, whatever the text.
  return {FTexts.TextOf(F, S).Width, F.Metrics.height()};
}
