// The range view's picture, recorded on a canvas: 2 directions on a field
// of 400 x 247 pixels (each stripe 200 wide), lines at 50 and 100 metres
// (2 pixels per metre), two targets per direction at 50 m and one at 100 m.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroundUseFixture.h"
#include "RecordingCanvas.h"

namespace {

using TLines = std::vector<std::string>;

class GroundPicture : public GroundUse {
 protected:
  GroundPicture() {
    Entry(50);
    Entry(50);
    Entry(100);
    Setup(2);
  }
  TRecordingCanvas Paint() {
    TRecordingCanvas C;
    Ground.Paint(C);
    return C;
  }
  // The numbers written on targets (white), in the order drawn.
  static TLines TargetNumbers(const TRecordingCanvas& C) {
    TLines Out;
    for (const std::string& L : C.Only("text"))
      if (L.find("font FFFFFF") != std::string::npos)
        Out.push_back(L.substr(L.find('"'), L.rfind('"') - L.find('"') + 1));
    return Out;
  }
};

}  // namespace

TEST_F(GroundPicture, StripesLinesAndDistances) {
  Ground.SetDirectionName(1, "Ліс");
  const TRecordingCanvas C = Paint();
  const TLines Expected{
      // The ground around the stripes, which cover the rest.
      "fill 0,0 468,18 brush FFFFFF",
      "fill 0,18 34,265 brush FFFFFF",
      "fill 435,18 468,265 brush FFFFFF",
      "fill 0,265 468,283 brush FFFFFF",
      // Stripes one pen width wider than a direction, sharing their borders;
      // the number above, the name (or the number again) below.
      "rect 34,18 235,265 brush F5FFF5 pen A4A0A0/1",
      "text 131,2 \"1\" font 000000 on FFFFFF",
      "text 131,267 \"1\" font 000000 on FFFFFF",
      "rect 234,18 435,265 brush E9FFE9 pen A4A0A0/1",
      "text 331,2 \"2\" font 000000 on FFFFFF",
      "text 324,267 \"Ліс\" font 000000 on FFFFFF",
      // Dotted lines with their distances on both sides; no targets, no share.
      "line 34,165 434,165 pen A4A0A0/1 dot",
      "text 15,158 \"50\" font 000000 on FFFFFF",
      "text 439,158 \"50\" font 000000 on FFFFFF",
      "line 34,65 434,65 pen A4A0A0/1 dot",
      "text 8,58 \"100\" font 000000 on FFFFFF",
      "text 439,58 \"100\" font 000000 on FFFFFF",
  };
  EXPECT_EQ(C.Log, Expected);
}

TEST_F(GroundPicture, ShareOfHitTargetsPerLine) {
  for (uint8_t A : {1, 2, 4, 5}) Create(A);  // the four targets at 50 m
  Target(2)->SetZoneHits3(1);
  Target(5)->SetZoneHits1(2);
  Target(5)->SetZoneHits1(0);  // only carried hits: not counted
  const TRecordingCanvas C = Paint();
  EXPECT_EQ(C.Only("text 16,147"), TLines{"text 16,147 \"25%\" font 808080 h9 on FFFFFF"});
  EXPECT_EQ(C.Only("text 437,147"), TLines{"text 437,147 \"25%\" font 808080 h9 on FFFFFF"});
  // The 100 m line has no placed target: no share; the small font does not
  // stay for the next line's distance.
  EXPECT_EQ(C.Only("text 8,58"), TLines{"text 8,58 \"100\" font 000000 on FFFFFF"});
  for (const std::string& L : C.Log) EXPECT_EQ(L.find("\"0%\""), std::string::npos) << L;

  // A relay with a shooter on direction 1 alone: the hit targets 4 and 5 of
  // direction 2 count for nobody (1 of 2, not 3 of 4).
  Target(4)->SetZoneHits2(1);
  Target(5)->SetZoneHits2(1);
  EXPECT_EQ(Paint().Only("text 16,147"), TLines{"text 16,147 \"75%\" font 808080 h9 on FFFFFF"});
  Ground.SetShooterDirections(1);
  EXPECT_EQ(Paint().Only("text 16,147"), TLines{"text 16,147 \"50%\" font 808080 h9 on FFFFFF"});
}

TEST_F(GroundPicture, TargetsFromTheLastTheSelectedOnTop) {
  for (uint8_t A : {1, 2, 3, 4, 5, 9}) Create(A);  // 9 lies beyond the two directions
  ASSERT_FALSE(Target(9)->Placed());
  Target(4)->SetSelected(true);
  const TRecordingCanvas C = Paint();
  EXPECT_EQ(TargetNumbers(C), (TLines{"\"5\"", "\"3\"", "\"2\"", "\"1\"", "\"4\""}));
  // Targets are drawn after the lines; the selected one with its outline.
  size_t LastLine = 0, FirstTarget = C.Log.size();
  for (size_t I = 0; I < C.Log.size(); ++I) {
    if (C.Log[I].rfind("line", 0) == 0) LastLine = I;
    if (C.Log[I].rfind("poly", 0) == 0 && FirstTarget == C.Log.size()) FirstTarget = I;
  }
  EXPECT_LT(LastLine, FirstTarget);
  EXPECT_NE(C.Log[C.Log.size() - 2].find("pen FF0000/2"), std::string::npos) << C.Log[C.Log.size() - 2];
}

TEST_F(GroundPicture, RubberBandOnTop) {
  Ground.MouseDown(mbLeft, 0, 300, 40);
  Ground.MouseMove(ssLeft, 250, 100);
  EXPECT_EQ(Paint().Log.back(), "frame 250,40 300,100 pen 000000/1 dot");
  Ground.MouseUp(mbLeft, 0, 250, 100);
  EXPECT_EQ(Paint().Log.back().rfind("text", 0), 0u) << "the band is gone";
}
