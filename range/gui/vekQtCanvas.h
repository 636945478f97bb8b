// vekQtCanvas: the range view's drawing surface (TVekCanvas, vekCanvas.h)
// over a QPainter, without antialiasing, so that figures keep the pixel
// edges the range view computes. Solid outlines and lines along the pixel
// grid are filled rectangles with the very pixels the painter's pen gives
// them, texts are laid out once and drawn as glyphs, and the painter's pen
// and brush change only when a figure needs other ones.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRect>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "vekCanvas.h"

// The fonts of a canvas and the texts laid out in them, kept from one paint
// to the next by the window that paints (the range view draws the same
// numbers every time); they start anew for another base font.
class TVekQtTextCache {
 private:
  friend class TVekQtCanvas;

  struct TText {
    int32_t Width = 0;
    // The glyphs with their baseline at Ascent; none when the text did not
    // fit one line of a layout (drawn with the painter's drawText then).
    QList<QGlyphRun> Runs;
    qreal Ascent = 0;
    bool Laid = false;
  };
  struct TFont {
    QFont Font;
    QFontMetrics Metrics;
    std::unordered_map<std::string, TText> Texts;
  };

  // The base font Base from now on; the fonts and texts of another go.
  void UseBase(const QFont& Base);
  // The font for a canvas font of Height (0: the base font), made once.
  TFont& FontOf(int32_t Height);
  // Text in F, measured and laid out once.
  const TText& TextOf(TFont& F, const std::string& Text);

  std::optional<QFont> FBase;
  std::map<int32_t, TFont> FFonts;
};

class TVekQtCanvas : public TVekCanvas {
 public:
  // Paints with Painter (antialiasing is switched off for figures); texts
  // use Font unless the canvas font asks for another height. Texts keeps
  // the laid-out texts for later paints; without it they last this canvas.
  TVekQtCanvas(QPainter& Painter, const QFont& Font, TVekQtTextCache* Texts = nullptr);

  void FillRect(const TRect& R) override;
  void Rectangle(const TRect& R) override;
  void Frame(const TRect& R) override;
  void Ellipse(const TRect& R) override;
  void Polygon(std::span<const TPoint> Points) override;
  void Line(const TPoint& A, const TPoint& B) override;
  void TextOut(int32_t X, int32_t Y, const std::string& Text) override;
  [[nodiscard]] TSize TextExtent(const std::string& Text) override;

 private:
  // The painter takes the pen P and the brush (Fill) or none, when it has
  // other ones.
  void UsePen(const TVekPen& P);
  void UseBrush(bool Fill);
  // The outline of R (filled with the brush when Fill) with the solid pen
  // as filled rectangles; false, drawing nothing, where only the painter's
  // outline gives the pen's pixels (a dotted pen, a rectangle under two
  // pixels wide or high, a colour without RGB, the device's edges).
  [[nodiscard]] bool GridRectangle(const TRect& R, bool Fill);
  // The same for a closed polygon whose edges all run along the grid.
  [[nodiscard]] bool GridPolygon(std::span<const TPoint> Points);
  // The same for a line along the grid.
  [[nodiscard]] bool GridLine(const TPoint& A, const TPoint& B);
  // The pen's and the brush's colours, when the figure can be filled
  // rectangles.
  [[nodiscard]] bool GridColours(QColor& PenColour, QColor& BrushColour) const;
  // Whether the pen's pixels from (L, T) to (R, B) inclusive lie where the
  // painter's outline has them all: inside the device and off its edges,
  // with pixels mapped one to one.
  [[nodiscard]] bool OnGrid(int32_t L, int32_t T, int32_t R, int32_t B) const;
  // The pixels the solid pen covers on either side of a grid line.
  struct TSpread {
    int32_t Before, After;
  };
  [[nodiscard]] TSpread PenSpread() const;
  // The pixels from (L, T) to (R, B) inclusive in Colour; none when empty.
  void FillPixels(int32_t L, int32_t T, int32_t R, int32_t B, const QColor& Colour);
  // The pixels of the pen along the grid line from A to B inclusive.
  void StrokePixels(int32_t AX, int32_t AY, int32_t BX, int32_t BY, const QColor& Colour);

  QPainter& FPainter;
  TVekQtTextCache FOwnTexts;
  TVekQtTextCache& FTexts;
  // Whether the painter maps the canvas's pixels one to one onto its
  // device's; where figures can be filled rectangles then (OnGrid).
  bool FOneToOne = false;
  QRect FGridArea;
  // What the painter has been given last; none before the first figure.
  std::optional<TVekPen> FPainterPen;
  std::optional<TVekBrush> FPainterBrush;
  std::optional<int32_t> FPainterFont;  // the canvas font's height
};
