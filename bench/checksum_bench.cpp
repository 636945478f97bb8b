// Speed of the checksums over 64 MB, beside zlib's crc32 over the same bytes
// in the same run. The counter "MB/s" is in units of 10^6 bytes per second.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes.h"
#include "keCredentials.h"

namespace {

constexpr size_t Size = 64u << 20;

const std::string& Data() {
  static const std::string D = [] {
    std::string S(Size, '\0');
    uint64_t X = 0x9E3779B97F4A7C15ULL;
    for (auto& C : S) {
      X ^= X << 13, X ^= X >> 7, X ^= X << 17;
      C = static_cast<char>(X >> 32);
    }
    return S;
  }();
  return D;
}

// Runs Body once per iteration and reports the rate as a plain MB/s number.
template <class F>
void Measure(benchmark::State& State, F Body) {
  const auto T0 = std::chrono::steady_clock::now();
  for (auto _ : State) Body();
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Size));
  if (Seconds > 0) State.counters["MB/s"] = double(State.iterations()) * double(Size) / 1e6 / Seconds;
}

template <class F>
void Run(benchmark::State& State, F Checksum) {
  const std::string& D = Data();
  Measure(State, [&] { benchmark::DoNotOptimize(Checksum(D.data(), int64_t(D.size()))); });
}

}  // namespace

static void BM_ZlibCrc32(benchmark::State& S) {
  Run(S, [](const char* P, int64_t N) { return crc32_z(0, reinterpret_cast<const Bytef*>(P), size_t(N)); });
}
static void BM_CRC8(benchmark::State& S) { Run(S, CRC8); }
static void BM_CRC16(benchmark::State& S) { Run(S, CRC16); }
static void BM_CRC32(benchmark::State& S) { Run(S, CRC32); }
static void BM_CRC64(benchmark::State& S) { Run(S, CRC64); }
static void BM_Adler32(benchmark::State& S) { Run(S, Adler32); }

// The change watch's form: a file read in blocks of 4096 bytes.
static void BM_FileCRC32Block4096(benchmark::State& State) {
  char Name[] = "/tmp/checksum_bench.XXXXXX";
  const int Fd = mkstemp(Name);
  if (Fd < 0) {
    State.SkipWithError("cannot create a temporary file");
    return;
  }
  {
    THandleStream F(Fd);
    F.WriteBuffer(Data().data(), int64_t(Size));
  }
  close(Fd);
  Measure(State, [&] { benchmark::DoNotOptimize(FileCRC32(Name, 4096)); });
  unlink(Name);
}

BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Adler32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileCRC32Block4096)->Unit(benchmark::kMillisecond);
