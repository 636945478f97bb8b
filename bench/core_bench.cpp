// Speed of the library's hot paths: sorted pointer lists, queues, delimited
// field reading and UTF-8 decoding.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "keConvEncoding.h"
#include "keDSV.h"
#include "keLists.h"

// Each iteration builds a new sorted list of N keys and then looks every one up, so the time
// covers both insertion and search.
static void BM_SortedListAddAndFind(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  for (auto _ : State) {
    TSortedList L;
    L.SetSorted(true);
    for (int I = 0; I < N; ++I) L.Add(reinterpret_cast<void*>(static_cast<uintptr_t>((I * 2654435761u) | 1)));
    int32_t Index = 0;
    for (int I = 0; I < N; ++I)
      benchmark::DoNotOptimize(L.FindItem(reinterpret_cast<void*>(static_cast<uintptr_t>((I * 2654435761u) | 1)), Index));
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_SortedListAddAndFind)->Arg(1000)->Arg(10000);

static void BM_QueuePushPop(benchmark::State& State) {
  // The queue is reused across iterations, which each push and pop the same 64 items.
  TQueue Q;
  for (auto _ : State) {
    // Items start at 1 so no pushed pointer is null.
    for (uintptr_t I = 1; I <= 64; ++I) Q.Push(reinterpret_cast<void*>(I));
    for (int I = 0; I < 64; ++I) benchmark::DoNotOptimize(Q.Pop());
  }
  State.SetItemsProcessed(State.iterations() * 64);
}
BENCHMARK(BM_QueuePushPop);

static void BM_NextFieldAnsi(benchmark::State& State) {
  std::string Line;
  // Every third field (I = 0, 3, 6…) is quoted and holds a tab, so quoted delimiters are parsed.
  for (int I = 0; I < 20; ++I) Line += (I ? "\t" : "") + std::string(I % 3 ? "field" : "\"quoted\tfield\"");
  std::string Field;
  for (auto _ : State) {
    const int32_t End = static_cast<int32_t>(Line.size());
    // Pos is 1-based and advanced only by NextFieldAnsi, so the loop ends once it passes End.
    for (int32_t Pos = 1; Pos <= End;) {
      NextFieldAnsi(Field, Line, Pos, '"', '\t');
      benchmark::DoNotOptimize(Field);
    }
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Line.size()));
}
BENCHMARK(BM_NextFieldAnsi);

static void BM_DecodeUtf8(benchmark::State& State) {
  // The sentence is repeated to at least 65536 bytes, mixing two-byte sequences with ASCII.
  std::string Text;
  while (Text.size() < 65536) Text += "Стрільбище: мішень піднято, влучань 3. ";
  for (auto _ : State) benchmark::DoNotOptimize(DecodeUtf8(Text));
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_DecodeUtf8);
