#include "vekQtCanvas.h"

#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>

#include "keDialogsQt.h"

namespace {

QString Text(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<int>(S.size())); }

// The pixels of R with its right and bottom edges excluded, as an outline
// of a one-pixel pen covers them.
QRect OutlineRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left - 1, R.Bottom - R.Top - 1); }

}  // namespace

TVekQtCanvas::TVekQtCanvas(QPainter& Painter, const QFont& Font)
    : FPainter(Painter), FBaseFont(Font), FBaseMetrics(Font) {
  FPainter.setRenderHint(QPainter::Antialiasing, false);
  FPainter.setFont(FBaseFont);
}

void TVekQtCanvas::UsePen() {
  QPen P(ColorToQColor(Pen.Color));
  P.setWidth(std::max(1, Pen.Width));
  P.setStyle(Pen.Style == psDot ? Qt::DotLine : Qt::SolidLine);
  P.setCapStyle(Qt::FlatCap);
  P.setJoinStyle(Qt::MiterJoin);
  FPainter.setPen(P);
}

void TVekQtCanvas::UseBrush(bool Fill) {
  if (Fill && Brush.Style == bsSolid)
    FPainter.setBrush(ColorToQColor(Brush.Color));
  else
    FPainter.setBrush(Qt::NoBrush);
}

void TVekQtCanvas::FillRect(const TRect& R) {
  if (Brush.Style != bsSolid) return;
  FPainter.fillRect(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top), ColorToQColor(Brush.Color));
}

void TVekQtCanvas::Rectangle(const TRect& R) {
  UsePen();
  UseBrush(true);
  FPainter.drawRect(OutlineRect(R));
}

void TVekQtCanvas::Frame(const TRect& R) {
  UsePen();
  UseBrush(false);
  FPainter.drawRect(OutlineRect(R));
}

void TVekQtCanvas::Ellipse(const TRect& R) {
  UsePen();
  UseBrush(true);
  FPainter.drawEllipse(OutlineRect(R));
}

void TVekQtCanvas::Polygon(std::span<const TPoint> Points) {
  QPolygon Poly(static_cast<int>(Points.size()));
  for (size_t I = 0; I < Points.size(); ++I) Poly.setPoint(static_cast<int>(I), Points[I].X, Points[I].Y);
  UsePen();
  UseBrush(true);
  FPainter.drawPolygon(Poly, Qt::OddEvenFill);
}

void TVekQtCanvas::Line(const TPoint& A, const TPoint& B) {
  UsePen();
  FPainter.drawLine(A.X, A.Y, B.X, B.Y);
}

void TVekQtCanvas::TextOut(int32_t X, int32_t Y, const std::string& S) {
  const QString T = Text(S);
  const QFontMetrics& M = CurrentMetrics();
  if (Brush.Style == bsSolid)
    FPainter.fillRect(QRect(X, Y, M.horizontalAdvance(T), M.height()), ColorToQColor(Brush.Color));
  FPainter.setFont(CurrentFont());
  FPainter.setPen(ColorToQColor(Font.Color));
  FPainter.drawText(X, Y + M.ascent(), T);
}

TSize TVekQtCanvas::TextExtent(const std::string& S) {
  const QFontMetrics& M = CurrentMetrics();
  return {M.horizontalAdvance(Text(S)), M.height()};
}

const QFont& TVekQtCanvas::CurrentFont() {
  if (Font.Height <= 0) return FBaseFont;
  CurrentMetrics();
  return FFonts.at(Font.Height).first;
}

const QFontMetrics& TVekQtCanvas::CurrentMetrics() {
  if (Font.Height <= 0) return FBaseMetrics;
  auto Found = FFonts.find(Font.Height);
  if (Found == FFonts.end()) {
    // The pixel size whose lines are about Height high, from the base font's
    // proportion of pixel size to line height.
    QFont F = FBaseFont;
    const int Base = QFontInfo(FBaseFont).pixelSize();
    const double Scale = FBaseMetrics.height() > 0 ? static_cast<double>(Base) / FBaseMetrics.height() : 1.0;
    F.setPixelSize(std::max(1, static_cast<int>(std::lround(Font.Height * Scale))));
    Found = FFonts.emplace(Font.Height, std::make_pair(F, QFontMetrics(F))).first;
  }
  return Found->second.second;
}
