// A target's figure, colours and hint, recorded on a canvas, with a range
// view stand-in as host: every target stands at (0, 0) and the platform
// frame is 10 pixels wide.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeTargetHost.h"
#include "RecordingCanvas.h"

namespace {

using TLines = std::vector<std::string>;

// A connected target with a charged battery.
TVekTarget* Charged(TFakeTargetHost& Host, uint8_t Address, TNelpTargetType Type = ttUnknown) {
  TVekTarget* T = Host.Add(Address, 1000 + Address, Type);
  T->AddBatterySample(80);
  return T;
}

TLines Drawn(TVekTarget& T) {
  TRecordingCanvas C;
  T.PrepareCanvas(C);
  return C.Log;
}

}  // namespace

TEST(TargetDrawing, EachPostureOfATarget) {
  const std::string Pen = " brush 008000 pen 000000/1";
  struct TCase {
    std::vector<TVekTargetPosture> Postures;
    TLines Expected;
  } Cases[] = {
      {{},  // raised: a body with a narrower head; the number in the lower half
       {"poly 0,38 0,9 4,9 4,0 13,0 13,9 19,9 19,38" + Pen, "text 6,21 \"1\" font FFFFFF clear"}},
      {{tpsDown},  // the lower half
       {"rect 0,19 19,38" + Pen, "text 6,21 \"1\" font FFFFFF clear"}},
      {{tpsDown, tpsRises},
       {"text 6,0 \"△\" font 000000 clear", "rect 0,19 19,38" + Pen, "text 6,21 \"1\" font FFFFFF clear"}},
      {{tpsDescends},
       {"text 6,0 \"▽\" font 000000 clear", "rect 0,19 19,38" + Pen, "text 6,21 \"1\" font FFFFFF clear"}},
      {{static_cast<TVekTargetPosture>(9)},  // a posture this program does not know: the number alone
       {"text 6,12 \"1\" font FFFFFF clear"}},
  };
  for (const TCase& C : Cases) {
    TFakeTargetHost Host;
    TVekTarget* T = Charged(Host, 1);
    for (TVekTargetPosture P : C.Postures) T->SetPosture(P);
    EXPECT_EQ(Drawn(*T), C.Expected) << "posture " << T->Posture();
  }

  // The other shapes draw the same figure in their own size; an unknown
  // type is drawn as a target.
  TFakeTargetHost Host;
  TVekTarget* G = Charged(Host, 12, ttUnknown);
  G->SetShape(tshGunner);
  G->SetTargetType(static_cast<TNelpTargetType>(40));
  EXPECT_EQ(Drawn(*G).front(), "poly 0,28 0,7 7,7 7,0 21,0 21,7 28,7 28,28" + Pen);
}

TEST(TargetDrawing, StateColoursInTheirOrder) {
  // The first rule that applies picks the brush; a target without a
  // battery sample reads as flat (0 %).
  struct TCase {
    const char* What;
    bool Charged;
    std::function<void(TVekTarget&)> Setup;
    const char* Look;  // brush and pen of the figure
  } Cases[] = {
      {"normal", true, [](TVekTarget&) {}, "brush 008000 pen 000000/1"},
      {"lit", true, [](TVekTarget& T) { T.SetImitation(1); }, "brush 00FFFF pen 000000/1"},
      {"hits before light", true, [](TVekTarget& T) { T.SetImitation(1), T.SetZoneHits2(1); },
       "brush 00A090 pen 000000/1"},
      {"carried hits do not colour", true, [](TVekTarget& T) { T.SetZoneHits1(3), T.SetZoneHits1(0); },
       "brush 008000 pen 000000/1"},
      {"battery low before hits", false, [](TVekTarget& T) { T.SetZoneHits1(1); }, "brush 0000FF pen 000000/1"},
      {"errors before battery", false, [](TVekTarget& T) { T.SetErrors(2); }, "brush FF00FF pen 000000/1"},
      {"no link before errors", true, [](TVekTarget& T) { T.SetErrors(2), T.SetDisconnected(); },
       "brush 808080 pen 000000/1"},
      {"switched off but answering", true, [](TVekTarget& T) { T.SetPoweredOff(true), T.SetMissedPolls(0); },
       "brush 808080 pen 000000/1"},
      {"selected", true, [](TVekTarget& T) { T.SetSelected(true); }, "brush 008000 pen FF0000/2"},
  };
  for (const TCase& C : Cases) {
    TFakeTargetHost Host;
    TVekTarget* T = C.Charged ? Charged(Host, 1) : Host.Add(1, 1001);
    C.Setup(*T);
    const std::string First = Drawn(*T).front();
    EXPECT_EQ(First.substr(First.find("brush")), C.Look) << C.What;
  }

  // Twice the pen width when selected.
  TFakeTargetHost Host;
  Host.Colors.TargetsPenWidth = 3;
  TVekTarget* T = Charged(Host, 1);
  T->SetSelected(true);
  EXPECT_NE(Drawn(*T).front().find("pen FF0000/6"), std::string::npos);
}

TEST(TargetDrawing, CarEndsShowWhereItStandsOrHeads) {
  // A 76 x 9 car: the body between its ends, a block at the line it stands
  // at, a point towards the line it drives to, else a round end; no number.
  const std::string Look = " brush 008000 pen 000000/1";
  struct TCase {
    bool Moving;
    TVekTargetLocation Location;
    const char *Left, *Right;
  } Cases[] = {
      {false, tlcFarAbroad, "rect 0,0 8,9", "ellipse 67,0 76,9"},
      {false, tlcNearAbroad, "ellipse 0,0 9,9", "rect 68,0 76,9"},
      {true, tlcNearAbroad, "poly 0,4 9,0 9,9", "ellipse 67,0 76,9"},
      {true, tlcFarAbroad, "ellipse 0,0 9,9", "poly 67,0 76,4 67,9"},
  };
  for (const TCase& C : Cases) {
    TFakeTargetHost Host;
    TVekTarget* Car = Charged(Host, 0);
    Car->SetMoving(C.Moving);
    Car->SetLocation(C.Location);
    EXPECT_EQ(Drawn(*Car), (TLines{"rect 9,2 67,7" + Look, C.Left + Look, C.Right + Look}))
        << C.Moving << " " << C.Location;
  }
}

TEST(TargetDrawing, PlatformCellsByDisposition) {
  // With every platform target down each cell shows the dotted outline of
  // its raised figure, 9 pixels in from the cell's left and 1 down; cells
  // are relative to the frame's inner corner (10, 10).
  using TCells = std::vector<TPoint>;
  struct TCase {
    uint8_t Count;
    TVekPlatformDisposition Disposition;
    TCells Cells;
  } Cases[] = {
      {3, pdOneRow, {{0, 0}, {38, 0}, {76, 0}}},
      {6, pdTwoRows, {{0, 0}, {38, 0}, {76, 0}, {0, 38}, {38, 38}, {76, 38}}},
      {5, pdTwoRows, {{0, 0}, {38, 0}, {0, 38}, {38, 38}, {76, 38}}},  // Round(2.5) = 2
      // Two cells wide: the middle row's third cell lies over the frame.
      {7, pdThreeRows, {{0, 0}, {38, 0}, {0, 38}, {38, 38}, {76, 38}, {0, 76}, {38, 76}}},
      {5, pdCross, {{0, 38}, {38, 38}, {76, 38}, {38, 0}, {38, 76}}},
      {4, static_cast<TVekPlatformDisposition>(7), {}},
  };
  for (const TCase& C : Cases) {
    TFakeTargetHost Host;
    TVekTarget* P = Charged(Host, 9, ttPlatform);
    P->SetPlatformTargetCount(C.Count);
    P->SetPlatformDisposition(C.Disposition);
    TLines Expected;
    for (const TPoint& Cell : C.Cells) {
      const int32_t X = 10 + Cell.X + 9, Y = 10 + Cell.Y + 1;
      Expected.push_back("frame " + TRecordingCanvas::RectText(Rect(X, Y, X + 19, Y + 36)) + " pen 000000/1 dot");
    }
    TRecordingCanvas Canvas;
    P->PrepareCanvas(Canvas);
    EXPECT_EQ(Canvas.Only("frame"), Expected) << int(C.Count) << " in disposition " << C.Disposition;
    // Each cell also has its number just above its bar.
    EXPECT_EQ(Canvas.Only("text").size(), C.Cells.size());
  }
}

TEST(TargetDrawing, PlatformFrameAndItsTargets) {
  // Two targets in a row (96 x 58): the first raised and lit, the second
  // raised and moving (descending).
  TFakeTargetHost Host;
  TVekTarget* P = Charged(Host, 9, ttPlatform);
  P->SetPlatformTargetCount(2);
  P->SetRaisedMask(3);
  P->SetMovingMask(2);
  P->SetLitMask(1);
  EXPECT_EQ(Drawn(*P), (TLines{
                           "rect 0,0 96,58 brush 008000 pen 000000/1",    // state colours
                           "rect 9,9 87,49 brush FFFFFF pen 000000/1",    // frame of a connected platform
                           "rect 19,11 38,47 brush 00FFFF pen 000000/1",  // raised: the whole figure, lit
                           "text 25,27 \"1\" font 000000 clear",
                           "frame 57,11 76,47 pen 000000/1 dot",  // moving: outline and low bar
                           "rect 57,41 76,47 brush 008000 pen 000000/1",
                           "text 63,10 \"▽\" font 000000 clear",
                           "text 63,27 \"2\" font 000000 clear",
                       }));

  // Without link: the frame and every target in the colours of no link.
  P->SetDisconnected();
  TRecordingCanvas C;
  P->PrepareCanvas(C);
  EXPECT_EQ(C.Only("rect"),
            (TLines{"rect 0,0 96,58 brush 808080 pen 000000/1", "rect 9,9 87,49 brush C0C0C0 pen 000000/1",
                    "rect 19,11 38,47 brush 808080 pen 000000/1", "rect 57,41 76,47 brush 808080 pen 000000/1"}));
  // Back, all down: low bars in the normal colour, numbers in black.
  P->SetMissedPolls(0);
  P->SetRaisedMask(0);
  P->SetLitMask(0);
  const TLines Down = Drawn(*P);
  EXPECT_EQ(Down[3], "rect 19,41 38,47 brush 008000 pen 000000/1");
  EXPECT_EQ(Down.back(), "text 63,27 \"2\" font 000000 clear");
  P->SetRaisedMask(1);
  EXPECT_EQ(Drawn(*P)[3], "text 25,27 \"1\" font FFFFFF clear") << "raised and unlit: white";
}

TEST(TargetHint, ReadingsOrTheLostLink) {
  TFakeTargetHost Host;
  TVekTarget* T = Host.Add(7, 4000000000u);
  T->AddBatterySample(55);
  T->SetSignal(70);
  T->SetZoneHits1(2);
  T->SetTimeToLower(12);
  T->SetUptime(90061);  // a day, 1 hour, 1 minute, 1 second
  T->SetSensorSensitivity(3);
  std::string Hint;
  T->GetHint(Hint, Point(0, 0));
  EXPECT_EQ(Hint, "Мішень №7/4000000000\rРубіж 0м.\rНапрямок №1\rВлучень 2\rБатарея 55%\rРівеь сигналу " +
                      T->GetSignalText() + "\rЧас до опускання 12 сек.\rUptime 01:01:01\rЧутливість датчика 3");

  T->SetDisconnected();
  T->GetHint(Hint, Point(0, 0));
  EXPECT_EQ(Hint, "Мішень №7/4000000000\rРубіж 0м.\rНапрямок №1\rВлучень 2\rВідсутній зв’язок!");
  EXPECT_EQ(T->GetCursor(Point(0, 0)), crDefault);
}

TEST(TargetMouse, WithoutARangeViewNothingHappens) {
  // A host that is no range view: no selection by the mouse, no menu.
  TFakeTargetHost Host;
  TVekTarget* T = Charged(Host, 1);
  T->MouseDown(mbLeft, 0, 5, 5);
  T->DblClick();
  EXPECT_FALSE(T->Selected());
  EXPECT_EQ(T->BuildPopupMenu(Point(5, 5)), nullptr);
  T->MouseEnter();
  EXPECT_TRUE(T->Hot);
  T->MouseLeave();
  EXPECT_FALSE(T->Hot);
}
