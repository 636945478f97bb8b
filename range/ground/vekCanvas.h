// vekCanvas: the drawing surface the range view and its targets paint on.
// It has the pen, brush and font state of the component library's canvas
// and the few figures the range view draws; the window layer implements it
// over a QPainter, tests record what is drawn.
//
// Coordinates are pixels of the view's client area. A rectangle's right and
// bottom edges are exclusive. Colours are $BBGGRR.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Graphics.h"
#include "Types.h"

enum TVekPenStyle : int32_t { psSolid, psDot };
enum TVekBrushStyle : int32_t { bsSolid, bsClear };

struct TVekPen {
  TColor Color = 0;
  int32_t Width = 1;
  TVekPenStyle Style = psSolid;
  friend bool operator==(const TVekPen&, const TVekPen&) = default;
};

// A clear brush fills nothing and leaves the ground behind texts visible.
struct TVekBrush {
  TColor Color = 0xFFFFFF;
  TVekBrushStyle Style = bsSolid;
  friend bool operator==(const TVekBrush&, const TVekBrush&) = default;
};

// Height is the height of a line of text in pixels; 0 is the view's own font.
struct TVekFont {
  TColor Color = 0;
  int32_t Height = 0;
  friend bool operator==(const TVekFont&, const TVekFont&) = default;
};

class TVekCanvas {
 public:
  virtual ~TVekCanvas() = default;

  TVekPen Pen;
  TVekBrush Brush;
  TVekFont Font;

  // R filled with the brush, no outline.
  virtual void FillRect(const TRect& R) = 0;
  // R outlined with the pen and filled with the brush.
  virtual void Rectangle(const TRect& R) = 0;
  // R outlined with the pen, not filled.
  virtual void Frame(const TRect& R) = 0;
  // The ellipse within R, outlined and filled.
  virtual void Ellipse(const TRect& R) = 0;
  // The closed polygon through Points, outlined and filled (alternate fill).
  virtual void Polygon(std::span<const TPoint> Points) = 0;
  // A line from A to B with the pen.
  virtual void Line(const TPoint& A, const TPoint& B) = 0;
  // Text (UTF-8) in the font's colour with its top left corner at (X, Y),
  // on the brush's colour unless the brush is clear.
  virtual void TextOut(int32_t X, int32_t Y, const std::string& Text) = 0;
  // Width and height of Text in the current font.
  [[nodiscard]] virtual TSize TextExtent(const std::string& Text) = 0;
};

// Puts a canvas setting (a style, a height) back as it was when it leaves
// the scope, also on an error.
template <class T>
class TVekCanvasKeeper {
 public:
  explicit TVekCanvasKeeper(T& Setting) : FSetting(Setting), FValue(Setting) {}
  ~TVekCanvasKeeper() { FSetting = FValue; }
  TVekCanvasKeeper(const TVekCanvasKeeper&) = delete;
  TVekCanvasKeeper& operator=(const TVekCanvasKeeper&) = delete;

 private:
  T& FSetting;
  T FValue;
};
