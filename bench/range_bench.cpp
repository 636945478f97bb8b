// Speed of encoding target commands: the send thread writes one packet per
// millisecond at most, so encoding must stay far below that.
#include <benchmark/benchmark.h>

#include "vekNelp2.h"

static void BM_EncodeRaise(benchmark::State& State) {
  TNelpCommandRequestRec R;
  R.Command = nelpCmdU;
  R.Address = 12;
  R.Duration = 50;
  R.DownOnHit = true;
  R.HeaterPower = 127;
  for (auto _ : State) {
    TMemoryStream S;
    EncodeRequest(S, R);
    benchmark::DoNotOptimize(S.Memory());
  }
}
BENCHMARK(BM_EncodeRaise);
