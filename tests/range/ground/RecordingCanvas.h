// A canvas that records what is drawn on it, one line of text per figure,
// with the pen, brush and font state each figure was drawn with:
//   "rect 0,19 19,38 brush 008000 pen 000000/1"
//   "poly 0,38 0,9 ... brush 008000 pen 000000/1"
//   "text 6,21 \"1\" font FFFFFF clear"
// Colours are $BBGGRR in hexadecimal; "dot" follows a dotted pen, "clear" a
// clear brush; a text names its font height when it is not the view's own.
// Text metrics are fixed: 7 pixels per character and 14 high, or 5 per
// character and the font's height for a font of another height.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "vekCanvas.h"

class TRecordingCanvas : public TVekCanvas {
 public:
  std::vector<std::string> Log;

  void FillRect(const TRect& R) override { Log.push_back("fill " + RectText(R) + " " + BrushText()); }
  void Rectangle(const TRect& R) override { Log.push_back("rect " + RectText(R) + Fill()); }
  void Frame(const TRect& R) override { Log.push_back("frame " + RectText(R) + " " + PenText()); }
  void Ellipse(const TRect& R) override { Log.push_back("ellipse " + RectText(R) + Fill()); }
  void Polygon(std::span<const TPoint> Points) override {
    std::string S = "poly";
    for (const TPoint& P : Points) S += " " + PointText(P);
    Log.push_back(S + Fill());
  }
  void Line(const TPoint& A, const TPoint& B) override {
    Log.push_back("line " + PointText(A) + " " + PointText(B) + " " + PenText());
  }
  void TextOut(int32_t X, int32_t Y, const std::string& Text) override {
    std::string S = "text " + PointText({X, Y}) + " \"" + Text + "\" font " + Hex(Font.Color);
    if (Font.Height > 0) S += " h" + std::to_string(Font.Height);
    Log.push_back(S + (Brush.Style == bsClear ? " clear" : " on " + Hex(Brush.Color)));
  }
  TSize TextExtent(const std::string& Text) override {
    int32_t Chars = 0;
    for (unsigned char C : Text) Chars += (C & 0xC0) != 0x80;  // UTF-8 lead bytes
    return Font.Height > 0 ? TSize{Chars * 5, Font.Height} : TSize{Chars * 7, 14};
  }

  // The recorded lines that start with Prefix.
  [[nodiscard]] std::vector<std::string> Only(const std::string& Prefix) const {
    std::vector<std::string> Out;
    for (const std::string& L : Log)
      if (L.compare(0, Prefix.size(), Prefix) == 0) Out.push_back(L);
    return Out;
  }

  static std::string Hex(TColor C) {
    char B[16];
    std::snprintf(B, sizeof B, "%06X", static_cast<unsigned>(C));
    return B;
  }
  static std::string PointText(const TPoint& P) { return std::to_string(P.X) + "," + std::to_string(P.Y); }
  static std::string RectText(const TRect& R) {
    return PointText({R.Left, R.Top}) + " " + PointText({R.Right, R.Bottom});
  }

 private:
  std::string BrushText() const { return Brush.Style == bsClear ? "clear" : "brush " + Hex(Brush.Color); }
  std::string PenText() const {
    return "pen " + Hex(Pen.Color) + "/" + std::to_string(Pen.Width) + (Pen.Style == psDot ? " dot" : "");
  }
  std::string Fill() const { return " " + BrushText() + " " + PenText(); }
};
