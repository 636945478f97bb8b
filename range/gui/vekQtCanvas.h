// vekQtCanvas: the range view's drawing surface (TVekCanvas, vekCanvas.h)
// over a QPainter, without antialiasing, so that figures keep the pixel
// edges the range view computes.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <map>

#include "vekCanvas.h"

class TVekQtCanvas : public TVekCanvas {
 public:
  // Paints with Painter (antialiasing is switched off for figures); texts
  // use Font unless the canvas font asks for another height.
  TVekQtCanvas(QPainter& Painter, const QFont& Font);

  void FillRect(const TRect& R) override;
  void Rectangle(const TRect& R) override;
  void Frame(const TRect& R) override;
  void Ellipse(const TRect& R) override;
  void Polygon(std::span<const TPoint> Points) override;
  void Line(const TPoint& A, const TPoint& B) override;
  void TextOut(int32_t X, int32_t Y, const std::string& Text) override;
  [[nodiscard]] TSize TextExtent(const std::string& Text) override;

 private:
  // The painter takes the canvas pen, and the brush or none.
  void UsePen();
  void UseBrush(bool Fill);
  // The font and its metrics for the canvas font's height.
  const QFont& CurrentFont();
  const QFontMetrics& CurrentMetrics();

  QPainter& FPainter;
  QFont FBaseFont;
  QFontMetrics FBaseMetrics;
  // Fonts of other heights, made once each.
  std::map<int32_t, std::pair<QFont, QFontMetrics>> FFonts;
};
