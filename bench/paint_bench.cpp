// A full repaint of the range view with 10, 100 and 254 targets in 16
// directions on four lines, in a mix of states (hits, light, errors, no
// link, down, moving, selected, a few platforms), rendered offscreen into an
// image of the widget's size, beside a plain widget of the same size
// rendered the same way. The view is asked for 1800 x 900 and takes its
// minimum width, 2530 for four targets per line in 16 directions. A frame at
// 60 Hz lasts 16.7 ms; the repaint of 254 targets must stay within a quarter
// of that. The last benchmark is the model's walk alone, on a canvas that
// draws nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchPeers.h"
#include "vekExercise.h"
#include "vekGroundWidget.h"
#include "vekSession.h"

namespace {

const QSize ViewSize(1800, 900);
constexpr int TargetCounts[] = {10, 100, 254};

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

  explicit TRange(int Targets) {
    SessionParams.StartTargetID = 1;
    for (int32_t Line : {50, 100, 150, 200})
      for (int I = 0; I < 4; ++I) Exercise.Targets.AddTarget(ttTarget, Line, 0, 0, 0, 0, 1, false, 0, irhrAuto);
    TVekGround& G = Widget.Ground();
    G.Init(16, &Exercise);
    Widget.resize(ViewSize);
    (void)Widget.grab();  // delivers the size
    for (int A = 1; A <= Targets; ++A) {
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

TRange& Range(int Targets) {
  static std::map<int, std::unique_ptr<TRange>> Ranges;
  std::unique_ptr<TRange>& R = Ranges[Targets];
  if (!R) R = std::make_unique<TRange>(Targets);
  return *R;
}

void Render(benchmark::State& State, QWidget& Widget) {
  QImage Image(Widget.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : State) {
    Widget.render(&Image);
    benchmark::DoNotOptimize(Image.constBits());
  }
}

void BM_RepaintOffscreen(benchmark::State& State) {
  TRange& R = Range(static_cast<int>(State.range(0)));
  Render(State, R.Widget);
  State.counters["targets"] = R.Widget.Ground().GetTargetCount();
}
BENCHMARK(BM_RepaintOffscreen)->Arg(10)->Arg(100)->Arg(254)->Unit(benchmark::kMillisecond);

// The peer: what rendering a widget of the view's size costs by itself.
void BM_PlainWidget(benchmark::State& State) {
  QWidget Widget;
  Widget.resize(Range(static_cast<int>(State.range(0))).Widget.size());
  (void)Widget.grab();
  Render(State, Widget);
}
BENCHMARK(BM_PlainWidget)->Arg(10)->Arg(100)->Arg(254)->Unit(benchmark::kMillisecond);

void BM_PaintWalkOnly(benchmark::State& State) {
  TRange& R = Range(254);
  TNullCanvas Canvas;
  for (auto _ : State) R.Widget.Ground().Paint(Canvas);
}
BENCHMARK(BM_PaintWalkOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  TBestTimes Reporter;
  RunBenchmarks(argc, argv, Reporter);
  const auto Best = [&](const std::string& Name) {
    auto It = Reporter.Best.find(Name);
    return It == Reporter.Best.end() ? 0.0 : It->second;
  };
  std::printf("\nrange view vs a plain widget of its size (fastest repetition of each; goal: 254 within 4 ms)\n");
  for (const int N : TargetCounts) {
    const std::string Name = "BM_RepaintOffscreen/" + std::to_string(N), Peer = "BM_PlainWidget/" + std::to_string(N);
    const double Ms = Best(Name);
    const QSize Size = Range(N).Widget.size();
    if (Ms > 0)
      std::printf("  %3d targets, %dx%d: %6.2f ms, plain widget %5.2f ms, ratio %5.1f\n", N, Size.width(),
                  Size.height(), Ms, Best(Peer), Reporter.Ratio(Name, Peer));
  }
  return 0;
}
