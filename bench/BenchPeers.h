// Shared by the benchmarks that time the library beside a peer doing the
// same work in the same run: the fastest time of every run, the ratio of two
// of them, and the peak memory of a piece of work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>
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

// Peak resident memory that Work adds, in bytes: Work runs in a child process
// (so that what it frees cannot lower a later figure), whose high-water mark
// is reset first; -1 when it cannot be measured.
inline int64_t PeakMemoryOf(const std::function<void()>& Work) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return -1;
  const pid_t Child = fork();
  if (Child < 0) return -1;
  if (Child == 0) {
    close(Pipe[0]);
    auto Status = [](const char* Key) -> int64_t {
      std::ifstream F("/proc/self/status");
      std::string Line;
      const size_t N = std::char_traits<char>::length(Key);
      while (std::getline(F, Line))
        if (Line.compare(0, N, Key) == 0) return std::stoll(Line.substr(N)) * 1024;
      return -1;
    };
    int64_t Result = -1;
    if (std::ofstream("/proc/self/clear_refs") << "5") {  // resets VmHWM to VmRSS
      const int64_t Before = Status("VmRSS:");
      Work();
      const int64_t Peak = Status("VmHWM:");
      if (Before >= 0 && Peak >= 0) Result = Peak - Before;
    }
    (void)!write(Pipe[1], &Result, sizeof Result);
    _exit(0);
  }
  close(Pipe[1]);
  int64_t Result = -1;
  if (read(Pipe[0], &Result, sizeof Result) != sizeof Result) Result = -1;
  close(Pipe[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  return Result;
}

inline double MiB(int64_t Bytes) { return static_cast<double>(Bytes) / (1024.0 * 1024.0); }
