// Shared by the benchmarks that time the library beside a peer doing the
// same work in the same run: the fastest time of every run and the ratio of
// two of them (BenchHeap.h measures memory).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

// Keeps the fastest time of every run (over its repetitions).
class TBestTimes : public benchmark::ConsoleReporter {
 public:
  TBestTimes() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs) {
      if (R.run_type != Run::RT_Iteration || R.error_occurred) continue;
      const double T = R.GetAdjustedRealTime();
      auto It = Best.find(R.benchmark_name());
      if (It == Best.end() || T < It->second) Best[R.benchmark_name()] = T;
    }
  }
  // Time of Ours over time of Peer; 0 when either did not run.
  [[nodiscard]] double Ratio(const std::string& Ours, const std::string& Peer) const {
    auto O = Best.find(Ours), P = Best.find(Peer);
    return O == Best.end() || P == Best.end() || P->second <= 0 ? 0 : O->second / P->second;
  }
  std::map<std::string, double> Best;
};

// Runs the registered benchmarks (as the command line selects) with Reporter.
inline void RunBenchmarks(int argc, char** argv, TBestTimes& Reporter) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
}

inline double MiB(int64_t Bytes) { return static_cast<double>(Bytes) / (1024.0 * 1024.0); }
