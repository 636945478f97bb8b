// A full repaint of the range view with 254 targets in 16 directions on four
// lines, in a mix of states (hits, light, errors, no link, down, moving,
// selected, a few platforms), rendered offscreen into an image of the
// widget's size. A frame at 60 Hz lasts 16.7 ms; the repaint must stay far
// below that. The second benchmark is the model's walk alone, on a canvas
// that draws nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "vekExercise.h"
#include "vekGroundWidget.h"
#include "vekSession.h"

namespace {

class TNullCanvas : public TVekCanvas {
 public:
  void FillRect(const TRect&) override {}
  void Rectangle(const TRect&) override {}
  void Frame(const TRect&) override {}
  void Ellipse(const TRect&) override {}
  void Polygon(std::span<const TPoint>) override {}
  void Line(const TPoint&, const TPoint&) override {}
  void TextOut(int32_t, int32_t, const std::string&) override {}
  TSize TextExtent(const std::string& Text) override { return {static_cast<int32_t>(Text.size()) * 7, 14}; }
};

struct TRange {
  TVekExercise Exercise;
  TVekGroundWidget Widget;

  TRange() {
    SessionParams.StartTargetID = 1;
    for (int32_t Line : {50, 100, 150, 200})
      for (int I = 0; I < 4; ++I) Exercise.Targets.AddTarget(ttTarget, Line, 0, 0, 0, 0, 1, false, 0, irhrAuto);
    TVekGround& G = Widget.Ground();
    G.Init(16, &Exercise);
    Widget.resize(1800, 900);
    (void)Widget.grab();  // delivers the size
    for (int A = 1; A <= 254; ++A) {
      TVekTarget* T = G.CreateTarget(static_cast<uint8_t>(A), 10000u + A);
      T->AddBatterySample(A % 23 == 0 ? 3 : 80);
      if (A % 5 == 0) T->SetZoneHits1(1);
      if (A % 7 == 0) T->SetImitation(1);
      if (A % 11 == 0) T->SetErrors(1);
      if (A % 13 == 0) T->SetDisconnected();
      if (A % 3 == 0) T->SetPosture(tpsDown);
      if (A % 17 == 0) T->SetPosture(tpsRises);
      if (A % 19 == 0) T->SetSelected(true);
      if (A % 31 == 0) {
        T->SetTargetType(ttPlatform);
        T->SetPlatformTargetCount(6);
        T->SetPlatformDisposition(pdTwoRows);
        T->SetRaisedMask(0x15);
        T->SetMovingMask(0x0C);
      }
    }
  }
};

TRange& Range() {
  static TRange R;
  return R;
}

void BM_RepaintOffscreen(benchmark::State& State) {
  TRange& R = Range();
  QImage Image(R.Widget.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : State) {
    R.Widget.render(&Image);
    benchmark::DoNotOptimize(Image.constBits());
  }
  State.counters["targets"] = R.Widget.Ground().GetTargetCount();
}
BENCHMARK(BM_RepaintOffscreen)->Unit(benchmark::kMillisecond);

void BM_PaintWalkOnly(benchmark::State& State) {
  TRange& R = Range();
  TNullCanvas Canvas;
  for (auto _ : State) R.Widget.Ground().Paint(Canvas);
}
BENCHMARK(BM_PaintWalkOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
